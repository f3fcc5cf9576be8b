/*
 * Replaces the whole saved list, even with an empty one, then saves.
 */
#include "rewards/FirebaseScoreCheckpointDataSO.h"

namespace rewards {

void FirebaseScoreCheckpointDataSO::SetData(const FirebaseScoreCheckpointData& data) {
    SavedData().ScoreCheckpoints = data.ScoreCheckpoints;
    SaveManual();
}

}  // namespace rewards
