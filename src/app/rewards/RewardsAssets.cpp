#include "app/rewards/RewardsAssets.h"

#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Config.h"
#include "rewards/RewardsSettings.h"

namespace app {

namespace {
template <class T>
T* Asset(const std::string& name, const std::function<void(T&)>& configure = {}) {
    return engine::Assets::GetOrCreate<T>(name, configure);
}
}  // namespace

std::vector<Norra::Toolbox::SavedObjectBase*> RewardsAssets::SavedObjects() const {
    return {plumoUser, plumoPostRequestData, plumoAppRedirectionData, plumoTimer, firebaseScoreCheckpointDataSO, playDataSO};
}

RewardsAssets GetRewardsAssets() {
    using Norra::Toolbox::GameEvent;
    RewardsAssets a{};
    a.onSetPlayerTokenType = Asset<GameEvent>("onSetPlayerTokenType");
    a.onUserTypeChange = Asset<GameEvent>("onUserTypeChange");
    a.onOpenPlumoAppRedirectionPopup = Asset<GameEvent>("onOpenPlumoAppRedirectionPopup");
    a.onPlumoAppRedirectionPopupHide = Asset<GameEvent>("onPlumoAppRedirectionPopupHide");
    a.onFirebaseTargetReached = Asset<GameEvent>("onFirebaseTargetReached");
    a.triggerSdkInit = Asset<GameEvent>("triggerSdkInit");
    a.plumoUser = Asset<rewards::PlumoUser>("PlumoUser");
    a.playerTokenData = Asset<rewards::PlayerTokenData>(
        "PlayerTokenData", [&](rewards::PlayerTokenData& d) { d.onSetPlayerTokenType = a.onSetPlayerTokenType; });
    a.plumoPostRequestData = Asset<rewards::PlumoPostRequestData>("PlumoPostRequestData", [](rewards::PlumoPostRequestData& d) {
        d.defaultValues.data.config.uri = rewards::RewardsSettings::ReportEndpoint();
    });
    a.plumoAppRedirectionData =
        Asset<rewards::PlumoAppRedirectionData>("PlumoAppRedirectionData", [](rewards::PlumoAppRedirectionData& d) {
            auto& config = d.defaultValues.data.config;
            config.frequency = {1, 3, 5};
            config.showOnAndroid = true;
            config.showOnIOS = false;
            config.androidLink = engine::Config::GetString("/rewards/storeLink");
        });
    a.plumoTimer = Asset<rewards::PlumoTimer>("PlumoTimer");
    a.firebaseScoreCheckpointDataSO = Asset<rewards::FirebaseScoreCheckpointDataSO>("FirebaseScoreCheckpointDataSO");
    a.playDataSO = Asset<rewards::PlayDataSO>("PlayDataSO");
    return a;
}

}  // namespace app
