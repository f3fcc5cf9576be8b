#pragma once
// The gameplay scene: the ball, the obstacle field, the score labels, the camera with the kill
// zone under its view, the explosion, and the listeners that pair the run's channels with their
// operations.

#include <string_view>

#include "platform/engine/Scene.h"

namespace app {

inline constexpr std::string_view GameplayScenePath = "Scenes/Gameplay";

void BuildGameplayScene(engine::Scene& scene);

}  // namespace app
