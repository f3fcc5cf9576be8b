#pragma once
// The player's progress values: a saved object mapping progress id to ProgressData. Init adds a
// copy of the default data of every progress type the save does not have yet (in id order of
// the database); stored values are kept. Change them through ProgressService.

#include "toolbox/progress/Progress.h"
#include "toolbox/saving/SavedRecordSO.h"

namespace Norra::Toolbox {

struct UserProgressData {
    SerializableDictionary<int, ProgressData> progresses;
    CHROMA_RECORD(UserProgressData, progresses)
};

class UserProgress : public SavedRecordSO<UserProgressData> {
public:
    ProgressDB* progressDB = nullptr;  // non-owning

    void Init() override;
    SerializableDictionary<int, ProgressData>& Progresses() { return SavedData().progresses; }
};

}  // namespace Norra::Toolbox
