#pragma once
// 2D colliders on scene objects: circles, boxes and polygons, for trigger contacts.
//
// Before each physics step (after FixedUpdate) every collider takes its world transform from its
// object, so objects moved by code, tweens or animators carry their colliders (position, rotation
// and scale). When two colliders start to overlap and at least one of them is a trigger,
// OnTriggerEnter2D(other) runs on the behaviours of both objects: once per entry, and again only
// after they have parted. The entries of one step are reported after the step, in a fixed order;
// a collider that an earlier callback disabled or deactivated gets no further calls. Colliders that
// are disabled or on inactive objects take no part, and disabling ends their contacts. Two solid
// colliders never meet (there is no collision response), nor do colliders of one object or of one
// Rigidbody2D, nor colliders on layers that the world keeps apart (every layer meets every
// other by default; PhysicsWorld2D::SetLayersMeet).

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/NonOwning.h"

namespace engine {

class Rigidbody2D;
class PhysicsWorld2D;
struct ColliderEntry;
struct ColliderOutline;

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    // A new collider is solid; triggers are what report contacts.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Shift of the shape from its object's origin, in the object's space.
    Vector2 Offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    // The Rigidbody2D on this object or the nearest parent that has one.
    Rigidbody2D* AttachedRigidbody() const;
    // Overlapping `other` as of the last physics step.
    bool IsTouching(const Collider2D& other) const;
    // One of 32 layers, 0 by default; pairs of layers kept apart never meet.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider2D() = default;
    // The shape has changed: it is measured again at the next physics step.
    void ShapeChanged();
    // Leaves the world and joins it again, so its pairs are made anew (a new kind or layer).
    void Rejoin();

private:
    friend class PhysicsWorld2D;
    // The shape in the object's space, offset included.
    virtual void Outline(ColliderOutline& out) const = 0;

    bool isTrigger_ = false;
    int layer_ = 0;
    Vector2 offset_{};
    NonOwning<PhysicsWorld2D*> world_ = nullptr;
    NonOwning<ColliderEntry*> entry_ = nullptr;
};

class CircleCollider2D final : public Collider2D {
public:
    // Scaled by the larger of the object's x and y scale.
    float Radius() const { return radius_; }
    void SetRadius(float radius);

private:
    void Outline(ColliderOutline& out) const override;
    float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size);

private:
    void Outline(ColliderOutline& out) const override;
    Vector2 size_{1, 1};
};

// A simple polygon (convex or not, either winding) given by its corners; it is split into convex
// pieces. An outline with fewer than three distinct corners has no shape.
class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& Points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

private:
    void Outline(ColliderOutline& out) const override;
    std::vector<Vector2> points_;
    std::vector<std::vector<Vector2>> pieces_;
};

}  // namespace engine
