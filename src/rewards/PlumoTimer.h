#pragma once
// Seconds counted by the in-game timer, kept across sessions until taken.

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace rewards {

struct PlumoTimerData {
    int inGameTime = 0;
    CHROMA_RECORD(PlumoTimerData, inGameTime)
};

class PlumoTimer : public Norra::Toolbox::SavedObjectBaseSO<PlumoTimerData> {
public:
    int InGameTime() const { return SavedData().inGameTime; }
    void SetInGameTime(int seconds);
    // The stored seconds; the store becomes 0 (saved).
    int UseInGameTime();
};

}  // namespace rewards
