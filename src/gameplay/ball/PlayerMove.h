#pragma once
// The ball's motion: a tap sets the upward speed to playerSpeed, and every physics step takes
// gravity off it and moves the ball by 4 x step x speed. Before StartMove the ball hangs still.

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "toolbox/events/GameEvent.h"

namespace gameplay {

class PlayerMove : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animObject;
    NonOwning<Norra::Toolbox::GameEvent*> onTapToBall = nullptr;
    engine::Ref<engine::Rigidbody2D> rigidbody2D;
    float playerSpeed = 1.6f;
    float gravity = 0.09f;
    bool _isFirstMove = true;
    float speed = 0;
    bool _canMove = false;

    // Tuning overrides from the preferences ("playerSpeed", "playerGravity", "canTurn"); a stored
    // speed or gravity that would not give a leap within the view keeps its default.
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Starts (or resumes) the run with a leap.
    void StartMove();
    // Freezes the ball where it is; its speed is kept until the next StartMove.
    void StopMoving() { _canMove = false; }
    bool CanMove() const { return _canMove; }

    // How high one leap rises with this speed, gravity and physics step; infinite when the ball
    // would never come down.
    static float LeapHeight(float speed, float gravity, float step);

private:
    void MoveTo(engine::Vector2 position);
};

}  // namespace gameplay
