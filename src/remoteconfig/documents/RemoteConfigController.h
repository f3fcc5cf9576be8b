#pragma once
// Hands the remote JSON documents to the saved assets that own them after a fetch: the score
// checkpoints, the report endpoint, the invitation settings and the ad pacing document of the
// player's token type. The assets save what they receive, so the last documents stay in force
// across restarts and while the service cannot be reached. A document that is absent or empty
// changes nothing; one that does not parse stops the documents after it for this run.

#include <string>

#include "ads/RemoteAdvertisementData.h"
#include "platform/engine/Behaviour.h"
#include "rewards/FirebaseScoreCheckpointDataSO.h"
#include "state/PlayerTokenData.h"
#include "rewards/PlumoAppRedirectionData.h"
#include "rewards/PlumoPostRequestData.h"
#include "toolbox/events/GameEvent.h"

namespace remoteconfig {

class RemoteConfigController : public engine::Behaviour {
public:
    // Longer values are logged cut short.
    static constexpr std::size_t MaxLoggedValue = 512;
    // A longer document is refused like one that does not parse (the service keeps them smaller).
    static constexpr std::size_t MaxDocumentBytes = 64 * 1024;

    Norra::Toolbox::GameEvent* onAllRemoteDataSet = nullptr;  // may be absent
    rewards::PlayerTokenData* playerTokenData = nullptr;
    rewards::PlumoPostRequestData* plumoPostRequestData = nullptr;
    rewards::PlumoAppRedirectionData* plumoAppRedirectionData = nullptr;
    ads::RemoteAdvertisementData* remoteAdvertisementData = nullptr;
    rewards::FirebaseScoreCheckpointDataSO* firebaseScoreCheckpointDataSO = nullptr;

    /// Main thread, after a fetch ended (well or not). Hands over every document, then raises
    /// onAllRemoteDataSet. A document that is not JSON of its record's form is logged in red,
    /// the rest are skipped, the channel is still raised, and the error is thrown on.
    void Init();
    // The ad document of the token type, once the remote configuration has started.
    void FetchTokenDependentData();

private:
    void SetFirebaseCheckpointData();
    void SetPlumoPostRequestData();
    void SetPlumoAppRedirectionData();
    void SetRemoteAdvertisementData();
    void InvokeOnSetAllData();

    template <class T>
    static bool TryToGetJson(const std::string& key, T& data);
    static std::string GetString(const std::string& key);
    static int GetInt(const std::string& key);
    static double GetDouble(const std::string& key);
    static bool GetBool(const std::string& key);
};

}  // namespace remoteconfig
