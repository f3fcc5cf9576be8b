#pragma once
// The push-messaging service on the desktop: a registration token, `tokenSeconds` after the
// first token listener is added; messages come once the local service's push endpoint is
// polled for the device.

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
    int AddMessageReceivedListener(std::function<void(const PushMessage&)> listener) override {
        return messageListeners_.AddListener(std::move(listener));
    }
    void RemoveMessageReceivedListener(int id) override { messageListeners_.RemoveListener(id); }

private:
    void SendToken(int id) const;

    std::map<int, std::function<void(const std::string&)>> tokenListeners_;
    int nextTokenListener_ = 0;
    engine::Response<const PushMessage&> messageListeners_;
    std::string token_;
    bool tokenScheduled_ = false;
};

}  // namespace services
