/*
 * Turns an object's local position, rotation and scale into world values and back by walking up
 * the owner's parents; world values are not stored. The local matrix alone is cached, keyed by the
 * change stamp, so moving a parent needs no notice to its children. For points, x and y go through
 * the affine matrices, while z is summed along the parents. The tree itself lives in SceneObject
 * and Scene, whose owning lists the sibling methods search and reorder.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace engine {

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    // A matrix that flattens the plane, such as one with a zero scale, has no inverse; the
    // identity stands in, and InverseTransformPoint then hands x and y back unchanged.
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Transform* Transform::Parent() const {
    return owner_->Parent() ? &owner_->Parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParent(parent ? parent->Owner() : nullptr, worldPositionStays);
}

int Transform::ChildCount() const { return owner_->ChildCount(); }

Transform* Transform::GetChild(int index) const {
    SceneObject* c = owner_->GetChild(index);
    return c ? &c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
    SceneObject* p = owner_->Parent();
    if (p) {
        for (int i = 0; i < p->ChildCount(); ++i)
            if (p->GetChild(i) == owner_) return i;
        return 0;
    }
    if (Scene* s = owner_->GetScene()) {
        auto roots = s->RootObjects();
        auto it = std::find(roots.begin(), roots.end(), owner_);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    return 0;
}

// Moves the owning pointer within the parent's child list or, for a root, the scene's root list.
// An object found in neither is left alone.
void Transform::SetSiblingIndex(int index) {
    std::vector<std::unique_ptr<SceneObject>>* list = nullptr;
    if (SceneObject* p = owner_->Parent()) list = &p->children_;
    else if (Scene* s = owner_->GetScene()) list = &s->roots_;
    if (!list || list->empty()) return;
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& u) { return u.get() == owner_; });
    if (it == list->end()) return;
    auto owned = std::move(*it);
    list->erase(it);
    // The limit is taken after the removal: in a list of three, two remain, so an index of 5
    // becomes 2 and the object ends up last.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

unsigned long long Transform::NextStamp() {
    static std::atomic<unsigned long long> next{0};
    // Relaxed order is enough, since the stamps need only be unique and guard no other data.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Affine2D Transform::LocalMatrix() const {
    // The first call computes the matrix, because matrixAt_ starts at the highest value while
    // stamps count up from 0. Any write to the local values must call Changed, or the old matrix
    // stays in use.
    if (matrixAt_ != changes_) {
        matrix_ = MakeLocalMatrix();
        matrixAt_ = changes_;
    }
    return matrix_;
}

Affine2D Transform::MakeLocalMatrix() const {
    // Most objects turn about z only, and many not at all.
    float cs = 1, sn = 0;
    if (localEuler_.z != 0) {
        const float rad = localEuler_.z * Mathf::Deg2Rad;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // At 60 degrees about y the cosine halves the width; at 180 it mirrors it.
    const float sx = localEuler_.y != 0 ? localScale_.x * std::cos(localEuler_.y * Mathf::Deg2Rad) : localScale_.x;
    const float sy = localEuler_.x != 0 ? localScale_.y * std::cos(localEuler_.x * Mathf::Deg2Rad) : localScale_.y;
    // With z at 90 degrees and a scale of (2, 1) this gives a = 0, b = 2, c = -1, d = 0, so the
    // point (1, 0) lands on (0, 2) plus the position.
    return {cs * sx, sn * sx, -sn * sy, cs * sy, localPosition_.x, localPosition_.y};
}

Affine2D Transform::WorldMatrix() const {
    Affine2D m = LocalMatrix();
    // Each parent is multiplied on the left, so that the object's own matrix applies first and the
    // root's last.
    for (const SceneObject* p = owner_->Parent(); p; p = p->Parent()) m = p->transform().LocalMatrix() * m;
    return m;
}

Vector3 Transform::Position() const {
    const SceneObject* p = owner_->Parent();
    if (!p) return localPosition_;
    return p->transform().TransformPoint(localPosition_);
}

void Transform::SetPosition(Vector3 world) {
    const SceneObject* p = owner_->Parent();
    localPosition_ = p ? p->transform().InverseTransformPoint(world) : world;
    Changed();
}

Vector3 Transform::EulerAngles() const {
    Vector3 e = localEuler_;
    // Angles add up without wrapping: 270 under a parent at 180 reads 450.
    for (const SceneObject* p = owner_->Parent(); p; p = p->Parent()) e += p->transform().localEuler_;
    return e;
}

void Transform::SetEulerAngles(Vector3 e) {
    const SceneObject* p = owner_->Parent();
    localEuler_ = p ? e - p->transform().EulerAngles() : e;
    Changed();
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (const SceneObject* p = owner_->Parent(); p; p = p->Parent()) s = Vector3::Scale(s, p->transform().localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector2 p = WorldMatrix().Apply({local.x, local.y});
    float z = local.z + localPosition_.z;
    for (const SceneObject* q = owner_->Parent(); q; q = q->Parent()) z += q->transform().localPosition_.z;
    return {p.x, p.y, z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector2 p = WorldMatrix().Inverse().Apply({world.x, world.y});
    float z = world.z - localPosition_.z;
    for (const SceneObject* q = owner_->Parent(); q; q = q->Parent()) z -= q->transform().localPosition_.z;
    return {p.x, p.y, z};
}

Vector3 Transform::TransformDirection(Vector3 local) const {
    // Direction takes the summed z angle alone and leaves out scale and position, so the vector
    // keeps its length.
    float rad = EulerAngles().z * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * local.x - sn * local.y, sn * local.x + cs * local.y, local.z};
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    if (relativeTo == Space::World) {
        SetPosition(Position() + delta);
    } else {
        // The offset is turned but not scaled: one unit stays one world unit even under a parent
        // scaled by 2.
        SetPosition(Position() + TransformDirection(delta));
    }
}

}  // namespace engine
