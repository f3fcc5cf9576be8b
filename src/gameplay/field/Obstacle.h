#pragma once
// One obstacle of the field: its coloured segments, the stars inside it and its checkpoint.
// Stars and checkpoint are re-armed each time the obstacle is enabled.

#include <vector>

#include "gameplay/data/SingleColor.h"
#include "platform/engine/Behaviour.h"

namespace gameplay {

class Obstacle : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> stars;
    engine::Ref<engine::SceneObject> checkPoint;
    std::vector<SingleColor> ObstacleColors;

    void OnEnable() override { Init(); }
    // Activates every star and the checkpoint.
    void Init();
    bool HasColor(SingleColor color) const;
};

}  // namespace gameplay
