#pragma once
// The camera rises with the ball and never comes down: its height is its start height plus the
// greatest ball height reached above world height 0.

#include "platform/engine/Behaviour.h"

namespace gameplay {

class CameraFollow : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> player;
    float _playerY = 0;
    engine::Vector3 _currentPos;
    float _startYDistance = 0;

    void Start() override;
    void LateUpdate() override;
    // Back to the start height; the next frame lifts it to the ball's height.
    void OnContinueGame();
};

}  // namespace gameplay
