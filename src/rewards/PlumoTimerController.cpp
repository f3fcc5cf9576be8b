/*
 * Counting waits for the switch, then one second, and stores the total plus one; two running
 * copies count double.
 */
#include "rewards/PlumoTimerController.h"

namespace rewards {

void PlumoTimerController::StartTimer() { StartRoutine(Counting()); }

engine::Routine PlumoTimerController::Counting() {
    while (true) {
        auto on = engine::WaitUntil([this] { return _isTimerOn; });
        co_await on;
        co_await engine::WaitSeconds(1.0f);
        plumoTimer->SetInGameTime(plumoTimer->InGameTime() + 1);
    }
}

}  // namespace rewards
