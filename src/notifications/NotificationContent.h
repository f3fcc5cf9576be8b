#pragma once
// The reminder texts of a scene: loads the message resource "<jsonResourcePath>Notifications"
// when created and keeps its sets with the placeholders filled. A missing or damaged resource
// leaves no content (one error line); senders then schedule nothing.

#include <optional>
#include <string>

#include "notifications/NotificationMessage.h"
#include "platform/engine/Behaviour.h"

namespace notifications {

class NotificationContent : public engine::Behaviour {
public:
    std::string jsonResourcePath;                   // scene setting: the resource folder, with its "/"
    std::optional<NotificationText> notificationText;  // absent: no usable resource

    void Awake() override { Init(); }
    virtual void Init();
};

}  // namespace notifications
