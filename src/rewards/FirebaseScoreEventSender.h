#pragma once
// The gameplay scene's reporter of play progress: each start counts one more play (a
// "play_count" report); each score change at or above a checkpoint publishes the highest
// checkpoint reached as "score_<checkpoint>", raises onFirebaseTargetReached and sends a "score"
// report with the current score.

#include "analytics/EventParameters.h"
#include "state/ScoreDataSO.h"
#include "platform/engine/Behaviour.h"
#include "rewards/FirebaseScoreCheckpointDataSO.h"
#include "rewards/PlayDataSO.h"
#include "toolbox/events/GameEvent.h"

namespace rewards {

class FirebaseScoreEventSender : public engine::Behaviour {
public:
    FirebaseScoreCheckpointDataSO* firebaseScoreCheckpointData = nullptr;
    analytics::StringEventParameter* firebaseScoreParameter = nullptr;
    Norra::Toolbox::GameEvent* onFirebaseTargetReached = nullptr;
    gameplay::ScoreDataSO* scoreData = nullptr;
    PlayDataSO* playData = nullptr;

    void Start() override { SendPlumoPlayAmountCheckpoint(); }

    void SendPlumoPlayAmountCheckpoint();
    // Called by the scene's listener of the current-score channel.
    void OnGameScoreChanged();
    void SendPlumoScoreCheckpoint();

    // The highest checkpoint reached while this behaviour lives.
    int FirebaseScore() const { return firebaseScore; }

private:
    int firebaseScore = 0;
};

}  // namespace rewards
