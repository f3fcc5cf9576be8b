#pragma once
// The score checkpoints that are reported, kept in their saved file; the remote document
// "DefaultFirebaseCheckpointData" replaces the list.

#include <vector>

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace rewards {

struct FirebaseScoreCheckpointData {
    std::vector<int> ScoreCheckpoints{500,  1000, 1500, 2000, 2500, 3000, 3500, 4000,
                                      4500, 5000, 6000, 7000, 8000, 9000, 10000};
    CHROMA_RECORD(FirebaseScoreCheckpointData, ScoreCheckpoints)
};

class FirebaseScoreCheckpointDataSO : public Norra::Toolbox::SavedObjectBaseSO<FirebaseScoreCheckpointData> {
public:
    const FirebaseScoreCheckpointData& Data() const { return SavedData(); }
    // Copies the checkpoint list and saves.
    void SetData(const FirebaseScoreCheckpointData& data);
};

}  // namespace rewards
