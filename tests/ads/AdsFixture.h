/*
 * Assembles the ad controllers, their managers and data assets on one headless runner, and gives
 * tests the means to drive and observe them. Build registers the mediation service, creates the
 * assets, wires the objects and, if asked, starts the SDK. Channels and recorded actions append to
 * one list, so a test can check the order of events across both. Taps go through the real input
 * path and the overlay's buttons, while time moves when a test steps or advances the runner.
 */
#pragma once
// The advertising layer as the first scene holds it, over the desktop stand-in with settings
// that the test chooses, on a fake clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdEventRaiser.h"
#include "ads/AppLovinMaxManager.h"
#include "ads/BannerManager.h"
#include "ads/InterstitialManager.h"
#include "ads/RewardedAdManager.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/DesktopAdMediation.h"
#include "platform/services/DesktopAdOverlay.h"
#include "platform/services/Services.h"
#include "platform/ui/UISystem.h"

namespace adstest {

// Settings with fixed answers: the SDK starts at once, loads answer in the next frame and fill.
inline services::DesktopAdSettings QuickSettings() {
    services::DesktopAdSettings s;
    s.startSeconds = 0;
    // This state makes the formats come up without asking the player; the consent tests replace
    // it.
    s.consentDialogState = 2;
    s.loadMinSeconds = s.loadMaxSeconds = 0;
    s.fillRate = 1;
    // Equal bounds leave no room for chance, so 0.0025 can be checked exactly as a Cpm of 250.
    s.revenueMinUsd = s.revenueMaxUsd = 0.0025;
    // Tests wait 3.1 and 5.1 seconds to get just past these two countdowns.
    s.interstitialCloseSeconds = 3;
    s.rewardedSeconds = 5;
    return s;
}

// The pointers stay null until Build has run, so a test calls Build before it touches any of them.
// After a Restart, Build is called again and points them at the new objects.
struct AdsFixture : ::testing::Test {
    engine::HeadlessRunner run;
    std::shared_ptr<services::DesktopAdMediation> sdk;
    ads::AppLovinMaxManager* max = nullptr;
    ads::InterstitialManager* interstitials = nullptr;
    ads::RewardedAdManager* rewarded = nullptr;
    ads::AdEventHandler* handler = nullptr;
    startup::Policies* policies = nullptr;
    ads::RemoteAdvertisementData* pacing = nullptr;
    ads::AdvertisementInfo* interstitialInfo = nullptr;
    ads::AdvertisementInfo* rewardedInfo = nullptr;
    std::vector<std::string> calls;

    // A destructor's body runs before the members are destroyed, so the SDK, the call list and the
    // responses still exist while the world shuts down.
    ~AdsFixture() override {
        run.GetWorld().Shutdown();  // the controllers leave the SDK before it goes
    }

    // Builds the layer; with `start` the SDK is started and the first loads answered.
    void Build(services::DesktopAdSettings settings = QuickSettings(), bool start = true, bool withBanner = true) {
        // Registered before the objects are created, so that what they look up is this instance,
        // whose settings a test can still change through the pointer kept here.
        sdk = std::make_shared<services::DesktopAdMediation>(settings);
        services::Services::Set<services::AdMediation>(sdk);
        handler = engine::Assets::Create<ads::AdEventHandler>("AdEventHandler");
        policies = engine::Assets::GetOrCreate<startup::Policies>("Policies");
        policies->Init();
        pacing = engine::Assets::GetOrCreate<ads::RemoteAdvertisementData>("RemoteAdvertisementData");
        pacing->Init();
        interstitialInfo = engine::Assets::Create<ads::AdvertisementInfo>("InterstitialInfo");
        rewardedInfo = engine::Assets::Create<ads::AdvertisementInfo>("RewardedInfo");
        {
            // Objects are created and wired inside this scope, and the first frame is stepped
            // after it closes, so that frame finds the fields below already set.
            engine::BuildScope scope;
            engine::SceneObject::Create("AdEventRaiser")->AddBehaviour<ads::AdEventRaiser>();
            auto* object = engine::SceneObject::Create("AppLovinMaxManager");
            auto* banner = object->AddBehaviour<ads::BannerController>();
            banner->adEventHandler = handler;
            banner->advertisementInfo = engine::Assets::Create<ads::AdvertisementInfo>("BannerInfo");
            auto* r = object->AddBehaviour<ads::RewardedController>();
            r->adEventHandler = handler;
            r->advertisementInfo = rewardedInfo;
            r->onRewardedAdPreShow = Channel("onRewardedAdPreShow");
            auto* i = object->AddBehaviour<ads::InterstitialController>();
            i->adEventHandler = handler;
            i->advertisementInfo = interstitialInfo;
            i->onInterstitialAdLoadFailed = Channel("onInterstitialAdLoadFailed");
            max = object->AddBehaviour<ads::AppLovinMaxManager>();
            max->adEventHandler = handler;
            max->policies = policies;
            max->onTriggerUserConsentPopup = Channel("onTriggerUserConsentPopup");
            max->onApplovinMaxInitialized = Channel("onApplovinMaxInitialized");
            max->maxSdkKey = "test-key";
            // The banner tests ask the SDK for parameters under this same unit name.
            max->bannerIdAndroid = "banner-unit";
            max->rewardedIdAndroid = "rewarded-unit";
            max->interstitialIdAndroid = "interstitial-unit";
            max->initializeBannerAds = withBanner;
            auto* managers = engine::SceneObject::Create("AdManagers");
            interstitials = managers->AddBehaviour<ads::InterstitialManager>();
            interstitials->data = pacing;
            rewarded = managers->AddBehaviour<ads::RewardedAdManager>();
            rewarded->data = pacing;
            managers->AddBehaviour<ads::BannerManager>();
        }
        run.Step();
        // Without a start, a test can store a consent answer first and then call Init itself.
        if (!start) return;
        max->Init();
        // Three frames are enough for the start and the first loads with zero delays. Settings
        // with a longer load time leave the ads still loading when Build returns.
        run.Step(3);
        // Forgets what was raised during the start, such as onApplovinMaxInitialized, so that a
        // test begins with an empty list.
        calls.clear();
    }

    // A channel that records its raises in `calls` under its own name.
    Norra::Toolbox::GameEvent* Channel(const std::string& name) {
        // Reuses a channel that already exists, so a test may register its own listener before
        // Build, as the failed-load test does.
        auto* channel = engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>(name);
        // The channel is given a raw pointer. Holding each response by unique_ptr keeps its
        // address the same when the vector grows.
        auto& response = responses_.emplace_back(std::make_unique<Norra::Toolbox::GameResponse>());
        response->AddListener([this, name] { calls.push_back(name); });
        channel->RegisterListener(response.get());
        return channel;
    }
    ads::AdAction Record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
    services::DesktopAdOverlay* Overlay() const { return services::DesktopAdOverlay::Find(); }
    // Gives false while no overlay exists.
    bool FullScreenShown() const { return Overlay() && Overlay()->IsFullScreenShown(); }
    // Taps the shown button of that name, as an input script's "press" does.
    bool Press(const std::string& name) {
        // A button that is not shown gives false and no frame is run. Otherwise the tap is queued
        // and one frame passes, so work due at the end of that frame is done when this returns.
        auto where = ui::UISystem::Get().LocateButton(name);
        if (!where) return false;
        input::PushTap(input::Input::System(), *where);
        run.Step();
        return true;
    }

private:
    std::vector<std::unique_ptr<Norra::Toolbox::GameResponse>> responses_;
};

}  // namespace adstest
