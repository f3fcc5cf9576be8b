#pragma once
// The message id of the notification that opened the app, kept for the rest of the run, and the
// analytics parameter that carries it.

#include <string>

#include "analytics/EventParameters.h"
#include "platform/engine/Assets.h"

namespace notifications {

class NotificationIdSO : public engine::DataAsset {
public:
    std::string id;
    const std::string& ID() const { return id; }
    void SetID(std::string value) { id = std::move(value); }
};

class NotificationIdParameter : public analytics::StringEventParameter {
public:
    NotificationIdSO* notificationIdSO = nullptr;  // non-owning: an asset
    std::string GetParameterValue() override { return notificationIdSO ? notificationIdSO->ID() : std::string(); }
    bool HasParameterValue() override { return notificationIdSO && !notificationIdSO->ID().empty(); }
};

}  // namespace notifications
