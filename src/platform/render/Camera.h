#pragma once
// The orthographic camera of the world view: it shows `orthographicSize` world units above and
// below its position, as wide as the screen's proportion allows. Screen points are pixels from
// the bottom-left corner of the picture.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace render {

class Camera : public engine::Behaviour {
public:
    float orthographicSize = 5;
    engine::Color backgroundColor = engine::Color::FromHex(0x16161E);

    // The first enabled camera, or null.
    static Camera* Main();

    engine::Vector2 WorldToScreenPoint(engine::Vector2 world) const;
    engine::Vector2 ScreenToWorldPoint(engine::Vector2 screen) const;
    // From world units to pixels of a target `width` x `height`, y down (for drawing).
    engine::Affine2D WorldToTarget(int width, int height) const;
    // World rectangle in view.
    engine::Rect ViewRect() const;

    void OnEnable() override;
    void OnDisable() override;
};

// The pointer's position in the main camera's world (the screen position without a camera).
engine::Vector2 PointerWorldPosition();

}  // namespace render
