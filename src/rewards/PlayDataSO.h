#pragma once
// The number of runs started on this device. Every new count is reported ("play_count").

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace rewards {

struct PlayData {
    int PlayAmount = 0;
    CHROMA_RECORD(PlayData, PlayAmount)
};

class PlayDataSO : public Norra::Toolbox::SavedObjectBaseSO<PlayData> {
public:
    int PlayAmount() const { return SavedData().PlayAmount; }
    // Stores the count, sends the "play_count" report and saves. Without a report sender the
    // count is still saved.
    void SetPlayAmount(int value);
};

}  // namespace rewards
