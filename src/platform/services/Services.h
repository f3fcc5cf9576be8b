#pragma once
// The one place that knows which implementation of each outside SDK runs. Callers reach an SDK
// through its interface only:
//
//   auto& ads = services::Services::Get<services::AdMediation>();
//   ads.LoadInterstitial(unitId);
//
// Each SDK is chosen on its first use in a world from the settings profile's "sdk" entry
// ("desktop": the desktop stand-in, "fake": the test fake; see Support.h) and lives as long as
// that world, so every test's HeadlessRunner and every restart starts with new ones. Tests put
// their own in first:
//
//   auto& ads = services::Services::Install<services::FakeAdMediation>();
//
// The SDKs: AdMediation, AppAnalytics, RemoteConfig, PushMessaging, GameAnalytics, SocialSdk,
// LocalNotifications, AndroidBridge, OnlineServices, InAppReview.
//
/// Call on the main thread, while a world runs.

#include <memory>
#include <string>
#include <type_traits>

namespace services {

class Services {
public:
    // The running implementation of `Sdk`, chosen now if none runs yet.
    template <class Sdk>
    static Sdk& Get();
    // Replaces the implementation of `Sdk` (null: choose again from the settings on next use).
    template <class Sdk>
    static void Set(std::type_identity_t<std::shared_ptr<Sdk>> sdk);
    // Makes a new `Impl` (a fake or a stand-in), sets it for its interface and returns it.
    template <class Impl>
    static Impl& Install() {
        auto impl = std::make_shared<Impl>();
        Impl& ref = *impl;
        Set<typename Impl::Interface>(std::move(impl));
        return ref;
    }
    // Which implementation the settings choose for an SDK's setting key: "desktop" or "fake"
    // (an unknown name is reported once and answered with "desktop").
    static std::string Choice(const std::string& settingKey);
};

}  // namespace services
