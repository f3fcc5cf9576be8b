#pragma once
// The online-services layer for tests: Initialize answers with `error` (empty: success) as the
// test says.

#include "platform/services/FakeSdk.h"
#include "platform/services/OnlineServices.h"

namespace services {

class FakeOnlineServices final : public OnlineServices, public FakeSdk {
public:
    using Interface = OnlineServices;

    std::string error;

    void Initialize(const std::string& environmentName, std::function<void(const std::string&)> done) override {
        Record("Initialize " + environmentName);
        Answer([this, done = std::move(done)] { done(error); });
    }
};

}  // namespace services
