/*
 * Turns collider settings into outlines in the object's space, which the physics world places and
 * tests. Joining the world fills in world_ and entry_, and leaving it clears both. Shape setters
 * only mark the entry, and the next step calls Outline; a new trigger flag or layer makes the
 * collider rejoin, since both are checked only when a pair is made.
 */
#include "platform/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/Shapes.h"

namespace engine {

Collider2D::~Collider2D() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnEnable() { PhysicsWorld2D::Current().AddCollider(*this); }

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    Rejoin();
}

void Collider2D::SetLayer(int layer) {
    // The layer indexes the world's mask table, so 40 becomes 31 and -1 becomes 0.
    layer = std::clamp(layer, 0, PhysicsWorld2D::kLayers - 1);
    if (layer_ == layer) return;
    layer_ = layer;
    Rejoin();
}

void Collider2D::Rejoin() {
    if (!world_) return;
    // RemoveCollider clears world_, so the pointer is kept here. It also ends the contacts, so a
    // pair still overlapping can be reported again.
    PhysicsWorld2D* world = world_;
    world->RemoveCollider(*this);
    world->AddCollider(*this);
}

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    // Without an entry nothing is lost: joining makes one with outlineChanged already set.
    if (entry_) entry_->outlineChanged = true;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const { return Owner()->GetBehaviourInParent<Rigidbody2D>(); }

bool Collider2D::IsTouching(const Collider2D& other) const {
    return entry_ && other.entry_ && world_ == other.world_ && world_->Touching(*entry_, *other.entry_);
}

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::Outline(ColliderOutline& out) const {
    out.circle = true;
    out.center = Offset();
    out.radius = std::fabs(radius_);
}

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::Outline(ColliderOutline& out) const {
    const Vector2 h{std::fabs(size_.x) / 2, std::fabs(size_.y) / 2};
    const Vector2 o = Offset();
    // Size (2, 1) at offset (1, 0) spans (0, -0.5) to (2, 0.5).
    out.pieces = {{{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}}};
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    pieces_ = physics2d::ConvexPieces(points_);
    if (pieces_.empty() && !points_.empty())
        Log::Warning(Format("PolygonCollider2D on '{0}': the outline has no area", Owner() ? Owner()->Name() : ""));
    ShapeChanged();
}

void PolygonCollider2D::Outline(ColliderOutline& out) const {
    const Vector2 o = Offset();
    out.pieces = pieces_;
    // pieces_ itself stays unshifted, so SetOffset needs no new split.
    for (auto& piece : out.pieces)
        for (Vector2& p : piece) p += o;
}

}  // namespace engine
