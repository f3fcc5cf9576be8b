#pragma once
// Holds the ball's respawn point: its start position, then each checkpoint passed.

#include "platform/engine/Behaviour.h"

namespace gameplay {

class CheckPointController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> player;
    engine::Vector2 playerCheckPoint;

    void Start() override;
    void UpdatePlayerCheckPoint(engine::Vector2 checkPointPos) { playerCheckPoint = checkPointPos; }
    // Puts the ball back at the respawn point (z = 0) and shows it.
    void OnContinueGame();
};

}  // namespace gameplay
