#pragma once
// A 2D body that its owner moves to a position each physics step: kinematic in effect (no forces,
// no gravity, no collision response). Its colliders are those on its object and its children.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/NonOwning.h"

namespace engine {

class PhysicsWorld2D;

class Rigidbody2D final : public Behaviour {
public:
    ~Rigidbody2D() override;

    // Puts the object at `position` (world x and y; z is kept) at the start of the next physics
    // step, before the colliders are measured. The last call before a step wins.
    void MovePosition(Vector2 position);
    // Where the body is: its object's world x and y.
    Vector2 Position() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld2D;
    NonOwning<PhysicsWorld2D*> world_ = nullptr;
    size_t index_ = 0;
    bool moving_ = false;
    Vector2 target_{};
};

}  // namespace engine
