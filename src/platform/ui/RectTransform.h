#pragma once
// The rectangle of a UI element within its parent's rectangle, as a component engine defines
// it: anchors (fractions of the parent's rectangle), a pivot (a fraction of the element's own
// rectangle), the size beyond the anchors' span (size delta), and the pivot's offset from the
// anchors' reference point (anchored position). It places the object's transform; moving the
// transform directly (a tween) moves the anchored position with it.
//
//   size            = (anchorMax - anchorMin) * parent size + sizeDelta
//   local position  = parent rect min + parent size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//   rect            = (-pivot * size, size), in the element's own space

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace ui {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform : public engine::Behaviour {
public:
    // The object's rect transform, added when it has none.
    static RectTransform* Of(engine::SceneObject* object);

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    Vector2 AnchoredPosition() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // Fills the parent, inset by `inset` on every side.
    void Stretch(float inset = 0);

    // Corners of the rectangle relative to the anchor corners.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // In the element's own space.
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // Bottom-left, top-left, top-right, bottom-right, in world space (screen pixels on an
    // overlay canvas).
    void GetWorldCorners(Vector3 corners[4]) const;
    Vector2 WorldCenter() const;
    // True when the world point falls inside the rectangle (rotation and scale included).
    bool ContainsWorldPoint(Vector2 world) const;

    RectTransform* ParentRect() const;
    // Places the transform from the anchors and the parent's current rectangle.
    void Apply();
    void Awake() override { Apply(); }

private:
    friend unsigned PartsOf(const engine::SceneObject& object, const RectTransform* rect);
    // The kinds of the object's behaviours (see Parts.h) and the behaviours they came from.
    struct PartsCache {
        std::vector<engine::Ref<engine::Behaviour>> seen;
        unsigned kinds = 0;
        bool Matches(const std::vector<std::unique_ptr<engine::Behaviour>>& now) const;
    };

    Vector2 ParentSize() const;
    Vector2 AnchorReference() const;
    // Takes in a move of the transform made by someone else.
    void Sync() const;
    void Write();

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 anchoredPosition_;
    mutable Vector2 written_;
    mutable bool hasWritten_ = false;
    mutable PartsCache parts_;
};

// A new UI object under `parent` with a rect transform.
engine::SceneObject* NewUIObject(std::string name, engine::SceneObject* parent);

}  // namespace ui
