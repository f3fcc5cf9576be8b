/*
 * Records the first opening and the last quit as local date-times and derives the days played and
 * the time away from them.
 */
#include "toolbox/gametime/GameTime.h"

#include <algorithm>

namespace Norra::Toolbox {

int AfkTimeSavedObjectSO::GetAfkTimeSecondsFromNow() const {
    return std::max(0, (DateTime::Now() - LastLeaveTime()).Seconds());
}

void TotalPlayDayFromFirstOpen::SetFirstOpen() {
    SetFirstOpened(true);
    SetFirstOpenDate(DateTime::Now());
    SaveManual();
}

int TotalPlayDayFromFirstOpen::GetDayCount() const { return std::max(0, (DateTime::Now() - FirstOpenDateValue()).Days()); }

void GameTimeController::Start() {
    // Only a record not yet marked as opened is written, so later launches keep the first date and
    // the day count can grow.
    if (totalPlayDayFromFirstOpen && !totalPlayDayFromFirstOpen->FirstOpened()) totalPlayDayFromFirstOpen->SetFirstOpen();
}

void GameTimeController::OnApplicationQuit() {
    if (afkTimeSavedObjectSO) afkTimeSavedObjectSO->SetLastLeaveTime(DateTime::Now());
}

}  // namespace Norra::Toolbox
