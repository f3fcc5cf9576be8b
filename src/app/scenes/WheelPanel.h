#pragma once
// The prize wheel on the menu's wheel panel: eight sectors with their stars written on them, the
// pointer, the spin button (a rewarded ad), the prize popup and the balance.

#include <memory>
#include <vector>

#include "meta/wheel/SpinController.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Texture.h"

namespace app {

// Resting angles of the sectors and the stars each pays: sector i sits 45 i degrees
// anticlockwise of the pointer when the wheel is at rest at 0.
const std::vector<int>& WheelSectorAngles();
const std::vector<int>& WheelSectorStars();

meta::SpinController* AddPrizeWheel(engine::SceneObject* panel);

// The wheel's pictures, painted on their first use (or ahead of it, see render::PaintAhead).
std::vector<std::shared_ptr<render::Texture>> WheelPictures();

}  // namespace app
