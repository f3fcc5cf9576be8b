/*
 * Each pointer press while enabled runs onFirstTap, but started_ survives re-arming, so onRunStart
 * runs once.
 */
#include "app/gameplay/RunFlow.h"

#include "platform/input/Input.h"

namespace app {

void StartOnTap::Update() {
    if (!input::Input::GetPrimaryPointerDown()) return;
    SetEnabled(false);  // once per run
    if (hint) hint->SetActive(false);
    onFirstTap.Invoke();
    if (started_) return;
    started_ = true;
    onRunStart.Invoke();
}

}  // namespace app
