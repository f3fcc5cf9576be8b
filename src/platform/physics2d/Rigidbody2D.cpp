/*
 * Registers a body with the world while it is enabled and holds a requested position until the
 * next physics step moves the transform there.
 */
#include "platform/physics2d/Rigidbody2D.h"

#include "platform/physics2d/PhysicsWorld2D.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld2D::Current().AddBody(*this); }

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (!world_) return;  // a body that takes no part does not move
    // A later call before the step replaces this target.
    target_ = position;
    moving_ = true;
}

Vector2 Rigidbody2D::Position() const {
    const Vector3 p = transform().Position();
    return {p.x, p.y};
}

}  // namespace engine
