#pragma once
// Base of everything drawn in the world view. Renderers draw in order of their sorting order
// (lower first), then in the order they were enabled.

#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"
#include "platform/render/DrawList.h"

namespace render {

struct DrawContext {
    DrawList& list;
    engine::Affine2D worldToTarget;  // world units to target pixels, y down
    float pixelsPerUnit = 1;         // target pixels per world unit
    int width = 0, height = 0;       // of the target
};

class Renderer : public engine::Behaviour {
public:
    int sortingOrder = 0;

    virtual void Draw(DrawContext& context) = 0;
    // The box that drawing covers in the object's space; none when unknown.
    virtual std::optional<engine::Rect> LocalBounds() const { return std::nullopt; }
    // False when the renderer surely lies outside the target (it is then not drawn).
    bool InView(const DrawContext& context) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The object's world matrix followed by the view.
    engine::Affine2D ObjectToTarget(const DrawContext& context) const;
};

}  // namespace render
