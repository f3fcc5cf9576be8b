/*
 * Fetches the advertising assets by name from the engine's asset store, creating those that do not
 * exist yet, so separate callers share the same objects. GetAdAssets gathers them into one struct
 * of plain pointers, and AdChannel does the same lookup for a single event channel.
 */
#include "app/scenes/AdAssets.h"

#include "platform/engine/Assets.h"
#include "platform/engine/Config.h"

namespace app {

using engine::Assets;

Norra::Toolbox::GameEvent* AdChannel(const std::string& name) {
    return Assets::GetOrCreate<Norra::Toolbox::GameEvent>(name);
}

AdAssets GetAdAssets() {
    auto* policies = Assets::GetOrCreate<startup::Policies>("Policies", [](startup::Policies& p) {
        p.privacyLink = engine::Config::GetString("/webPages/privacyPolicy");
        p.termsLink = engine::Config::GetString("/webPages/termsOfUse");
    });
    // The record a new player starts with.
    auto* pacing = Assets::GetOrCreate<ads::RemoteAdvertisementData>(
        "RemoteAdvertisementData", [](ads::RemoteAdvertisementData& d) { d.defaultValues.data = ads::AdvertisementData{}; });
    // Values fill the struct by position: the three AdvertisementInfo pointers share a type, so
    // swapping them would still compile.
    return {policies,
            pacing,
            Assets::GetOrCreate<ads::AdEventHandler>("AdEventHandler"),
            Assets::GetOrCreate<ads::AdStatusHandler>("AdStatusHandler"),
            Assets::GetOrCreate<ads::AdvertisementInfo>("BannerAdvertisementInfo"),
            Assets::GetOrCreate<ads::AdvertisementInfo>("InterstitialAdvertisementInfo"),
            Assets::GetOrCreate<ads::AdvertisementInfo>("RewardedAdvertisementInfo"),
            AdChannel("onPoliciesAccepted")};
}

}  // namespace app
