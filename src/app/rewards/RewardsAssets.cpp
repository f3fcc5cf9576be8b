/*
 * Makes the companion's channels, plain data and saved records by name and joins them to one
 * another. Saved records are configured and then initialised on the spot, so callers can read them
 * straight after GetRewardsAssets. Later calls find the same objects and return them in a fresh
 * struct. The score parameter reaches over to the run's own score record, so both sides see one
 * score.
 */
#include "app/rewards/RewardsAssets.h"

#include <string>

#include "app/gameplay/RunAssets.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Config.h"
#include "rewards/RewardsSettings.h"

namespace app {

namespace {
template <class T>
T* Asset(const std::string& name, const std::function<void(T&)>& configure = {}) {
    return engine::Assets::GetOrCreate<T>(name, configure);
}

// A saved object is initialised when it is made, so it can be read at once.
template <class T>
T* Saved(const std::string& name, const std::function<void(T&)>& configure = {}) {
    // A record that already exists is returned as it is, without a second Init, so values changed
    // during the session are kept.
    if (T* found = engine::Assets::Get<T>(name)) return found;
    T* created = engine::Assets::Create<T>(name, configure);
    // Init must follow configure: it may write the defaults, and those have to hold the values set
    // by configure.
    created->Init();
    return created;
}
}  // namespace

std::vector<Norra::Toolbox::SavedObjectBase*> RewardsAssets::SavedObjects() const {
    // Lists exactly the records made through Saved; one added there belongs here too, or the save
    // manager will not know it.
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
    a.plumoUser = Saved<rewards::PlumoUser>("PlumoUser");
    a.playerTokenData = Asset<rewards::PlayerTokenData>(
        "PlayerTokenData", [&](rewards::PlayerTokenData& d) { d.onSetPlayerTokenType = a.onSetPlayerTokenType; });
    a.plumoPostRequestData = Saved<rewards::PlumoPostRequestData>("PlumoPostRequestData", [](rewards::PlumoPostRequestData& d) {
        // Set as a default, so it is in place before Init looks at the saved file.
        d.defaultValues.data.config.uri = rewards::RewardsSettings::ReportEndpoint();
    });
    a.plumoAppRedirectionData =
        Saved<rewards::PlumoAppRedirectionData>("PlumoAppRedirectionData", [](rewards::PlumoAppRedirectionData& d) {
            auto& config = d.defaultValues.data.config;
            config.frequency = {1, 3, 5};
            config.showOnAndroid = true;
            config.showOnIOS = false;
            config.androidLink = engine::Config::GetString("/rewards/storeLink");
        });
    a.plumoTimer = Saved<rewards::PlumoTimer>("PlumoTimer");
    a.firebaseScoreCheckpointDataSO = Saved<rewards::FirebaseScoreCheckpointDataSO>("FirebaseScoreCheckpointDataSO");
    a.playDataSO = Saved<rewards::PlayDataSO>("PlayDataSO");
    a.scoreStringEventParameter =
        Asset<rewards::ScoreStringEventParameter>("ScoreStringEventParameter", [](rewards::ScoreStringEventParameter& p) {
            p.key = "score_text";
            p.scoreData = GetRunAssets().scoreDataSO;
        });
    return a;
}

}  // namespace app
