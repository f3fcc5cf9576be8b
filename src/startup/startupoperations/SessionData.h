#pragma once
// The number of start-ups in which the companion-app invitation could have been shown, saved.

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace startup {

struct SessionDataSave {
    int sessionCount = 0;
    CHROMA_RECORD(SessionDataSave, sessionCount)
};

class SessionData : public Norra::Toolbox::SavedObjectBaseSO<SessionDataSave> {
public:
    int SessionCount() const { return SavedData().sessionCount; }
    // Stores and saves at once.
    void SetSessionCount(int count);
};

}  // namespace startup
