/*
 * Holds two separate listener lists, one for tokens and one for messages, filled and emptied by
 * the code under test. A test plays the sender: the report passes through FakeSdk's Answer and
 * reaches the listeners later, so holding, delaying or dropping answers affects it too. The sends
 * are not recorded as calls; adding and removing listeners is.
 */
#pragma once
// The push-messaging service for tests: keeps the listeners; SendToken and SendMessage hand a
// report to them as the test says.

#include "platform/engine/Response.h"
#include "platform/services/FakeSdk.h"
#include "platform/services/PushMessaging.h"

namespace services {

class FakePushMessaging final : public PushMessaging, public FakeSdk {
public:
    using Interface = PushMessaging;

    void SendToken(const std::string& token) {
        // The token is copied into the lambda, and the listener list is used at delivery, not at
        // sending.
        Answer([this, token] { tokenListeners_(token); });
    }
    void SendMessage(const PushMessage& message) {
        Answer([this, message] { messageListeners_(message); });
    }
    int TokenListenerCount() const { return tokenListeners_.ListenerCount(); }
    int MessageListenerCount() const { return messageListeners_.ListenerCount(); }

    int AddTokenReceivedListener(std::function<void(const std::string&)> listener) override {
        Record("AddTokenReceivedListener");
        // The returned id belongs to this list alone and must go back to the matching Remove
        // method.
        return tokenListeners_.AddListener(std::move(listener));
    }
    void RemoveTokenReceivedListener(int id) override {
        Record("RemoveTokenReceivedListener");
        tokenListeners_.RemoveListener(id);
    }
    int AddMessageReceivedListener(std::function<void(const PushMessage&)> listener) override {
        Record("AddMessageReceivedListener");
        return messageListeners_.AddListener(std::move(listener));
    }
    void RemoveMessageReceivedListener(int id) override {
        Record("RemoveMessageReceivedListener");
        messageListeners_.RemoveListener(id);
    }

private:
    engine::Response<const std::string&> tokenListeners_;
    engine::Response<const PushMessage&> messageListeners_;
};

}  // namespace services
