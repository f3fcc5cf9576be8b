#pragma once
// The push-messaging service on the desktop: a registration token (the same for this installation
// in every run) `tokenSeconds` after the first token listener is added; then every `pollSeconds`
// the messages that the local service holds for the token ("/analytics/servicesUrl" +
// "/push/<token>") are fetched and delivered in order.

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Response.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/Support.h"

namespace services {

class DesktopPushMessaging final : public PushMessaging, private DesktopStandIn {
public:
    DesktopPushMessaging() : DesktopStandIn(PushMessaging::SettingKey) {}

    int AddTokenReceivedListener(std::function<void(const std::string&)> listener) override;
    void RemoveTokenReceivedListener(int id) override { tokenListeners_.erase(id); }
    int AddMessageReceivedListener(std::function<void(const PushMessage&)> listener) override;
    void RemoveMessageReceivedListener(int id) override { messageListeners_.RemoveListener(id); }

    /// Main thread. Hands the messages of a reply of the push service that are newer than the
    /// last one to the listeners; a reply that is not JSON is logged, other shapes are skipped.
    void Deliver(const std::string& body);

private:
    void SendToken(int id) const;
    void StartPolling();
    void Poll();

    std::map<int, std::function<void(const std::string&)>> tokenListeners_;
    int nextTokenListener_ = 0;
    engine::Response<const PushMessage&> messageListeners_;
    std::string token_;
    bool tokenScheduled_ = false;
    bool polling_ = false;
    bool warned_ = false;
    std::int64_t lastMessageId_ = 0;
};

}  // namespace services
