/*
 * UseInGameTime reads the seconds before zeroing them; each write is followed by SaveManual.
 */
#include "rewards/PlumoTimer.h"

namespace rewards {

void PlumoTimer::SetInGameTime(int seconds) {
    SavedData().inGameTime = seconds;
    SaveManual();
}

int PlumoTimer::UseInGameTime() {
    int seconds = InGameTime();
    SetInGameTime(0);
    return seconds;
}

}  // namespace rewards
