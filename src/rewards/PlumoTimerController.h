#pragma once
// Counts seconds of game time into PlumoTimer while it is switched on. A second already running
// when the timer is stopped is still counted.

#include "platform/engine/NonOwning.h"
#include "platform/engine/Routine.h"
#include "rewards/PlumoTimer.h"
#include "toolbox/events/Singleton.h"

namespace rewards {

class PlumoTimerController : public Norra::Toolbox::Singleton<PlumoTimerController> {
public:
    NonOwning<PlumoTimer*> plumoTimer = nullptr;

    bool IsTimerOn() const { return _isTimerOn; }
    void StopTimer() { _isTimerOn = false; }
    void ContinueTimer() { _isTimerOn = true; }
    // Starts another copy of the counting routine.
    void StartTimer();

    void Start() override { StartTimer(); }

private:
    engine::Routine Counting();
    bool _isTimerOn = false;
};

}  // namespace rewards
