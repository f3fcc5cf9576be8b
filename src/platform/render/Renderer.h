#pragma once
// Base of everything drawn in the world view. Renderers draw in order of their sorting order
// (lower first), then in the order they were enabled.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"
#include "platform/render/DrawList.h"

namespace render {

struct DrawContext {
    DrawList& list;
    engine::Affine2D worldToTarget;  // world units to target pixels, y down
    float pixelsPerUnit = 1;         // target pixels per world unit
};

class Renderer : public engine::Behaviour {
public:
    int sortingOrder = 0;

    virtual void Draw(DrawContext& context) = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The object's world matrix followed by the view.
    engine::Affine2D ObjectToTarget(const DrawContext& context) const;
};

}  // namespace render
