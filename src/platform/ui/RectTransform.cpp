/*
 * Turns anchors, pivot, size delta and anchored position into the local position of the object's
 * transform, and takes outside moves of that transform back into the anchored position. A setter
 * runs Sync before it changes a field and Write after it, so the two stay in step. The size is not
 * stored: GetRect derives it from the parent's rectangle on each call, up the chain of parents.
 * Changing a parent does not place its children again; that takes Apply or a setter on the child.
 */
#include "platform/ui/RectTransform.h"

namespace ui {

namespace {

Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
float& At(Vector2& v, Axis axis) { return axis == Axis::Horizontal ? v.x : v.y; }

}  // namespace

RectTransform* RectTransform::Of(engine::SceneObject* object) {
    if (auto* r = object->GetBehaviour<RectTransform>()) return r;
    return object->AddBehaviour<RectTransform>();
}

engine::SceneObject* NewUIObject(std::string name, engine::SceneObject* parent) {
    auto* object = engine::SceneObject::Create(std::move(name), parent);
    RectTransform::Of(object);
    return object;
}

RectTransform* RectTransform::ParentRect() const {
    engine::SceneObject* parent = Owner()->Parent();
    return parent ? parent->GetBehaviour<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* parent = ParentRect();
    return parent ? parent->Size() : Vector2{};
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* parent = ParentRect();
    if (!parent) return {};
    // The parent's rect is measured from the parent's pivot, so its minimum is usually negative.
    // With a parent 200 wide and pivot 0.5, anchors 0 and 1 and an own pivot of 0.25 give -100 +
    // 200 * 0.25 = -50.
    Rect r = parent->GetRect();
    return Vector2{r.x, r.y} + Mul(r.Size(), Lerp(anchorMin_, anchorMax_, pivot_));
}

Rect RectTransform::GetRect() const {
    // Without a parent rect the parent size is zero and the size delta alone is the size.
    Vector2 size = Mul(anchorMax_ - anchorMin_, ParentSize()) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Sync() const {
    if (!hasWritten_) return;
    Vector2 now = transform().LocalPosition();
    if (now == written_) return;
    // If x was written as 10 with an anchored position of 4 and a tween moved it to 15, the
    // anchored position becomes 9. This has to happen before Write, which would otherwise put the
    // transform back and lose the move.
    anchoredPosition_ += now - written_;
    written_ = now;
}

void RectTransform::Write() {
    if (!ParentRect()) return;  // a root (a canvas) is placed by its owner
    Vector3 local = transform().LocalPosition();
    Vector2 p = AnchorReference() + anchoredPosition_;
    transform().SetLocalPosition({p.x, p.y, local.z});
    written_ = p;
    hasWritten_ = true;
}

void RectTransform::Apply() {
    Sync();
    Write();
}

Vector2 RectTransform::AnchoredPosition() const {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    anchoredPosition_ = v;
    Write();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Sync();
    anchorMin_ = v;
    Write();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    anchorMax_ = v;
    Write();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Write();
}

void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivot_ = v;
    Write();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    sizeDelta_ = v;
    Write();
}

void RectTransform::Stretch(float inset) {
    Sync();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    anchoredPosition_ = {};
    sizeDelta_ = {-2 * inset, -2 * inset};
    Write();
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Mul(sizeDelta_, pivot_); }

Vector2 RectTransform::OffsetMax() const { return AnchoredPosition() + Mul(sizeDelta_, Vector2{1, 1} - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    // The offset is taken before the size delta changes, because OffsetMin depends on it. The
    // opposite corner stays put: with size delta 100, pivot 0.5 and an offset of 10, the size
    // delta becomes 90 and the position moves by 5, so the upper edge is still 50 above the old
    // position.
    Vector2 offset = v - OffsetMin();
    sizeDelta_ -= offset;
    SetAnchoredPosition(AnchoredPosition() + Mul(offset, Vector2{1, 1} - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    sizeDelta_ += offset;
    SetAnchoredPosition(AnchoredPosition() + Mul(offset, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parent = ParentSize();
    Vector2 delta = sizeDelta_;
    // Takes off the part of the size that the anchors already span: for size 150 in a parent 200
    // wide with anchors 0 and 0.5, the delta is 150 - 100 = 50.
    At(delta, axis) = size - At(parent, axis) * (axis == Axis::Horizontal ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Axis axis = (edge == Edge::Top || edge == Edge::Bottom) ? Axis::Vertical : Axis::Horizontal;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.f : 0.f;
    Sync();
    At(anchorMin_, axis) = anchor;
    At(anchorMax_, axis) = anchor;
    At(sizeDelta_, axis) = size;
    float pivot = At(pivot_, axis);
    // The anchored position runs from the anchor to the pivot, not to the edge. From the right
    // with inset 10, size 40 and pivot 0.25 it is -10 - 30 = -40, which leaves the right edge at
    // -10.
    At(anchoredPosition_, axis) = fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot;
    Write();
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = GetRect();
    engine::Affine2D m = transform().WorldMatrix();
    const Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) corners[i] = m.Apply(local[i]);
}

Vector2 RectTransform::WorldCenter() const {
    return transform().WorldMatrix().Apply(GetRect().Center());
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
    // Taking the point into local space keeps the test a plain range check under rotation; points
    // on the edges count as inside.
    Vector2 local = transform().WorldMatrix().Inverse().Apply(world);
    Rect r = GetRect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace ui
