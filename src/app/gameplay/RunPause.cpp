/*
 * Halts and resumes the run; GoOn and Respawned both end in WaitForTap, which re-arms StartOnTap,
 * so play resumes on a tap rather than at once.
 */
#include "app/gameplay/RunPause.h"

namespace app {

void RunPause::Stop() {
    if (startOnTap) startOnTap->SetEnabled(false);
    if (move) move->StopMoving();
    if (freeze) freeze->Freeze();
}

void RunPause::GoOn() {
    if (!move || !move->Owner()->ActiveSelf()) return;  // a lost ball waits for its panel
    if (freeze) freeze->Thaw();
    // Before the ball's first move the hint reads TAP TO START, afterwards TAP TO GO ON.
    WaitForTap(!move->_isFirstMove);
}

void RunPause::Respawned() { WaitForTap(true); }

void RunPause::WaitForTap(bool started) {
    if (!startOnTap) return;
    if (hint) {
        hint->SetText(started ? "TAP TO GO ON" : "TAP TO START");
        hint->Owner()->SetActive(true);
    }
    startOnTap->SetEnabled(true);
}

void ShowWhile::LateUpdate() {
    if (!target || !when) return;
    const bool shown = when();
    if (target->ActiveSelf() != shown) target->SetActive(shown);
}

}  // namespace app
