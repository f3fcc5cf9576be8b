#pragma once
// Increases, sets and resets the player's progress values (a singleton). Every change saves at
// once; the channels of the progress type are raised after the save:
//
//   IncreaseProgress(id, n): the value moves up by n, but not past the end and never down (a
//     negative n leaves it, and still counts as a change). onProgressChanged gets the new value,
//     then onSubValueReached each milestone passed on the way (before < milestone <= new value)
//     in list order, then onProgressComplete when the end is reached. At the end already it logs
//     "<name> is reached to end. Cannot increase further." and changes, saves and raises nothing.
//   SetProgress keeps the attempts count; ResetProgress goes back to the defaults with none.
//
// An id the save or the database does not have throws std::out_of_range and changes nothing.
// Main thread only.

#include "toolbox/events/Singleton.h"
#include "toolbox/progress/UserProgress.h"

namespace Norra::Toolbox {

class ProgressService : public Singleton<ProgressService> {
public:
    UserProgress* userProgress = nullptr;  // non-owning
    ProgressDB* progressDB = nullptr;      // non-owning

    // The live record of `id`.
    ProgressData& GetProgress(int id);
    int GetCurrentProgress(int id) { return GetProgress(id).currentValue; }
    // Overwrites start, milestones, end and current value with those of `data`.
    void SetProgress(int id, const ProgressData& data);
    // The new current value.
    int IncreaseProgress(int id, int amount);
    void ResetProgress(int id);
    void IncreaseAttemptsCount(int id);
    void ResetAttemptsCount(int id);

    // The progress type of `id`; throws std::out_of_range when the database has none.
    Progress* GetProgressType(int id) const;
};

}  // namespace Norra::Toolbox
