#pragma once
// The engine's online-services layer on the desktop: initialises in the background in
// `startSeconds`; an empty environment name is an error.

#include "platform/services/OnlineServices.h"
#include "platform/services/Support.h"

namespace services {

class DesktopOnlineServices final : public OnlineServices, private DesktopStandIn {
public:
    DesktopOnlineServices() : DesktopStandIn(OnlineServices::SettingKey) {}

    void Initialize(const std::string& environmentName, std::function<void(const std::string&)> done) override {
        std::string error = environmentName.empty() ? "the environment name is empty" : "";
        Later([error, done = std::move(done)] { done(error); }, Setting("startSeconds", 0.1));
    }
};

}  // namespace services
