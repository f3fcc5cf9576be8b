/*
 * Prepares the world a rewards test runs in and puts the shared settings back afterwards. The
 * settings go in first, then the fake bridge, then the data assets, which are wired to each other
 * as they are created. A derived fixture adds its own assets in its constructor, when these
 * already exist, and loads its scene last, so the behaviours it wires find everything ready.
 */
#pragma once
// A headless world with a fake Android bridge, the companion's settings and the integration's
// data assets, for the tests of the companion rewards.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/services/FakeAndroidBridge.h"
#include "platform/services/Services.h"
#include "state/PlayerTokenData.h"
#include "rewards/PlumoPostRequestData.h"
#include "rewards/PlumoUser.h"
#include "toolbox/events/GameEvent.h"

namespace rewardstest {

inline constexpr const char* kCompanion = "com.plumo.rewards";
inline constexpr const char* kReportKey = "Q4vor1ek-T7mmsul";
inline constexpr const char* kReportVector = "08030600050708010309050500080603";

// The default profile with the report cipher's settings and the given changes.
inline void UseSettings(const std::function<void(engine::Config::Json&)>& change = {}) {
    // Loading the profile first drops the changes of an earlier call. The tree is edited as a copy
    // and handed back with Set, and `change` runs last, so it can override the values set here.
    engine::Config::Load(engine::Config::DefaultProfilePath());
    engine::Config::Json settings = engine::Config::Root();
    settings["report"]["key"] = kReportKey;
    settings["report"]["vector"] = kReportVector;
    settings["rewards"]["PlumoAppPackageName"] = kCompanion;
    if (change) change(settings);
    engine::Config::Set(settings);
}

// Counts the raises of a channel.
class RaiseCounter {
public:
    explicit RaiseCounter(Norra::Toolbox::GameEvent* channel) : channel_(channel) {
        response_.AddListener([this] { ++count; });
        // The channel gets the address of response_ and the listener captures `this`, so a counter
        // must stay where it was built and must end before its channel does.
        channel_->RegisterListener(&response_);
    }
    ~RaiseCounter() { channel_->UnregisterListener(&response_); }
    int count = 0;

private:
    Norra::Toolbox::GameEvent* channel_;
    Norra::Toolbox::GameResponse response_;
};

class RewardsTest : public ::testing::Test {
protected:
    RewardsTest() {
        UseSettings();
        MakeAssets();
    }
    // The settings outlive the fixture, so the default profile is loaded again to keep the report
    // values out of the next test.
    ~RewardsTest() override { engine::Config::Load(engine::Config::DefaultProfilePath()); }

    // The assets of a (re)started app, read from the data folder.
    void MakeAssets() {
        android = &services::Services::Install<services::FakeAndroidBridge>();
        onSetPlayerTokenType = engine::Assets::Create<Norra::Toolbox::GameEvent>("onSetPlayerTokenType");
        onUserTypeChange = engine::Assets::Create<Norra::Toolbox::GameEvent>("onUserTypeChange");
        plumoUser = engine::Assets::Create<rewards::PlumoUser>("PlumoUser");
        plumoUser->Init();
        // The callback copies the fixture's pointer, so the channel has to be created before this
        // asset.
        playerTokenData = engine::Assets::Create<rewards::PlayerTokenData>(
            "PlayerTokenData", [this](rewards::PlayerTokenData& d) { d.onSetPlayerTokenType = onSetPlayerTokenType; });
        // The address is filled in before Init runs on the asset. A test that wants another one
        // changes defaultUri and calls MakeAssets again.
        postRequestData = engine::Assets::Create<rewards::PlumoPostRequestData>(
            "PlumoPostRequestData", [this](rewards::PlumoPostRequestData& d) { d.defaultValues.data.config.uri = defaultUri; });
        postRequestData->Init();
    }

    // Builds a scene with `build` and runs its first frame.
    void LoadScene(const std::function<void(engine::Scene&)>& build) {
        engine::SceneManager::Register("Scenes/Rewards", build);
        engine::SceneManager::LoadScene("Scenes/Rewards");
        run.Step(1);
    }

    engine::HeadlessRunner run;
    // Points at the local machine, so a report posted by a test does not leave it.
    std::string defaultUri = "https://127.0.0.1:1/v1/encEvent";
    services::FakeAndroidBridge* android = nullptr;
    Norra::Toolbox::GameEvent* onSetPlayerTokenType = nullptr;
    Norra::Toolbox::GameEvent* onUserTypeChange = nullptr;
    rewards::PlumoUser* plumoUser = nullptr;
    rewards::PlayerTokenData* playerTokenData = nullptr;
    rewards::PlumoPostRequestData* postRequestData = nullptr;
};

}  // namespace rewardstest
