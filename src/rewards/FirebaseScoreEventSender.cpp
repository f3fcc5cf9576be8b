/*
 * Turns each start into one more counted play and score changes into checkpoint reports. The
 * highest checkpoint is kept between changes, so a falling score does not lower what is published.
 */
#include "rewards/FirebaseScoreEventSender.h"

#include <string>

#include "platform/engine/Log.h"
#include "rewards/PlumoPostRequestSender.h"

namespace rewards {

void FirebaseScoreEventSender::SendPlumoPlayAmountCheckpoint() { playData->SetPlayAmount(playData->PlayAmount() + 1); }

void FirebaseScoreEventSender::OnGameScoreChanged() {
    const int score = scoreData->CurrentScore();
    bool reached = false;
    // The list need not be sorted, because every entry is visited and the largest one reached
    // wins. With 500, 1000 and 1500, a score of 1200 gives 1000.
    for (int checkpoint : firebaseScoreCheckpointData->Data().ScoreCheckpoints) {
        if (score < checkpoint) continue;
        reached = true;
        if (firebaseScore < checkpoint) firebaseScore = checkpoint;
    }
    if (!reached) return;
    engine::Log::Info(std::to_string(firebaseScore));
    if (firebaseScoreParameter) firebaseScoreParameter->SetParameterValue("score_" + std::to_string(firebaseScore));
    if (onFirebaseTargetReached) onFirebaseTargetReached->Invoke();
    SendPlumoScoreCheckpoint();
}

void FirebaseScoreEventSender::SendPlumoScoreCheckpoint() {
    if (auto* sender = PlumoPostRequestSender::Instance())
        sender->SendPostRequest("score", static_cast<float>(scoreData->CurrentScore()), "");
}

}  // namespace rewards
