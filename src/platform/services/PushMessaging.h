#pragma once
// The push-messaging service: the device's registration token and incoming messages.
//
/// Threads: both kinds of report come on the engine's main thread, through the engine's
/// main-thread queue at the start of a frame. Adding the first listener starts delivery: the
/// token follows in a later frame (and again whenever it changes); messages follow as they
/// arrive. Inside a report a caller may do anything the main thread may, including removing its
/// own listener. The token is a credential of the device: do not log it.
/// The desktop stand-in hands out a token after start and delivers the messages that the local
/// service holds for the device.

#include <functional>
#include <map>
#include <string>

namespace services {

struct PushMessage {
    std::string from;  // the sender
    std::string messageId;
    std::map<std::string, std::string> data;
    std::string notificationTitle;
    std::string notificationBody;
};

class PushMessaging {
public:
    static constexpr const char* SettingKey = "pushMessaging";
    virtual ~PushMessaging() = default;

    // Each Add returns an id for the matching Remove.
    virtual int AddTokenReceivedListener(std::function<void(const std::string& token)> listener) = 0;
    virtual void RemoveTokenReceivedListener(int id) = 0;
    virtual int AddMessageReceivedListener(std::function<void(const PushMessage&)> listener) = 0;
    virtual void RemoveMessageReceivedListener(int id) = 0;
};

}  // namespace services
