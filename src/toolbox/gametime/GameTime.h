#pragma once
// Play-time tracking: when the player first opened the game and when the player last left it,
// each in its own saved file, and the controller that records both and answers how long the
// player was away and how many days have passed since the first opening. The files are the save
// layer's (SavedRecordSO): install its opener before the assets initialise.

#include <cstdint>

#include "toolbox/saving/SavedRecordSO.h"
#include "platform/json/Record.h"
#include "toolbox/events/Singleton.h"
#include "toolbox/gametime/DateTime.h"

namespace Norra::Toolbox {

struct AfkTimeSavedObjectData {
    std::int64_t lastLeaveTimeBinary = 0;  // the minimum date-time until the first quit
    CHROMA_RECORD(AfkTimeSavedObjectData, lastLeaveTimeBinary)
};

class AfkTimeSavedObjectSO : public SavedRecordSO<AfkTimeSavedObjectData> {
public:
    DateTime LastLeaveTime() const { return DateTime::FromBinary(SavedData().lastLeaveTimeBinary); }
    // Stores the binary form and saves.
    void SetLastLeaveTime(const DateTime& value) {
        SavedData().lastLeaveTimeBinary = value.ToBinary();
        SaveManual();
    }
    // The seconds part (0 to 59) of the time since the last leave, not the total: 2 min 5 s
    // gives 5. A leave time ahead of the clock (the clock set back) gives 0.
    int GetAfkTimeSecondsFromNow() const;
};

struct FirstOpenDate {
    bool firstOpened = false;
    std::int64_t firstOpenDateBinary = 0;
    CHROMA_RECORD(FirstOpenDate, firstOpened, firstOpenDateBinary)
};

class TotalPlayDayFromFirstOpen : public SavedRecordSO<FirstOpenDate> {
public:
    bool FirstOpened() const { return SavedData().firstOpened; }
    // Marks the game as opened now (local) and saves once.
    void SetFirstOpen();
    // Whole days since the first opening (0 when the clock is behind it).
    int GetDayCount() const;

private:
    // These setters do not save.
    void SetFirstOpened(bool value) { SavedData().firstOpened = value; }
    DateTime FirstOpenDateValue() const { return DateTime::FromBinary(SavedData().firstOpenDateBinary); }
    void SetFirstOpenDate(const DateTime& value) { SavedData().firstOpenDateBinary = value.ToBinary(); }
};

class GameTimeController : public Singleton<GameTimeController> {
public:
    AfkTimeSavedObjectSO* afkTimeSavedObjectSO = nullptr;            // non-owning: an asset
    TotalPlayDayFromFirstOpen* totalPlayDayFromFirstOpen = nullptr;  // non-owning: an asset

    int TotalAfkTime() const { return afkTimeSavedObjectSO->GetAfkTimeSecondsFromNow(); }
    int TotalDayCount() const { return totalPlayDayFromFirstOpen->GetDayCount(); }

    void Start() override;
    void OnApplicationQuit() override;
};

}  // namespace Norra::Toolbox
