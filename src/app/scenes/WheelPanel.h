#pragma once
// The prize wheel on the menu's wheel panel: eight sectors with their stars written on them, the
// pointer, the spin button (a rewarded ad), the prize popup and the balance.

#include <vector>

#include "meta/wheel/SpinController.h"
#include "platform/engine/SceneObject.h"

namespace app {

// Resting angles of the sectors and the stars each pays: sector i sits 45 i degrees
// anticlockwise of the pointer when the wheel is at rest at 0.
const std::vector<int>& WheelSectorAngles();
const std::vector<int>& WheelSectorStars();

meta::SpinController* AddPrizeWheel(engine::SceneObject* panel);

// Starts painting the wheel's pictures on a worker thread, so that the menu's first build does not
// paint them in one long frame (it waits only for what is left of the work).
void PaintWheelAhead();

}  // namespace app
