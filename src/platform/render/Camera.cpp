/*
 * Converts between world units and pixels for an orthographic view. The conversions share one
 * world-to-target transform, whose y grows downwards; screen points have y growing upwards, so
 * each point conversion flips y against the screen height.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"

namespace render {

using engine::Vector2;

Camera* Camera::Main() { return RenderSystem::Get().MainCamera(); }

void Camera::OnEnable() { RenderSystem::Get().AddCamera(this); }
void Camera::OnDisable() { RenderSystem::Get().RemoveCamera(this); }

engine::Affine2D Camera::WorldToTarget(int width, int height) const {
    Vector2 centre = transform().Position();
    // Half the visible height in world units sets the scale: size 5 on a 1000-pixel-high target
    // gives 100 pixels a unit. Zero would divide by zero.
    float scale = static_cast<float>(height) / (2 * orthographicSize);
    // x' = (x - cx) * scale + w/2, y' = h/2 - (y - cy) * scale
    return {scale, 0, 0, -scale, width / 2.f - centre.x * scale, height / 2.f + centre.y * scale};
}

Vector2 Camera::WorldToScreenPoint(Vector2 world) const {
    int w = engine::Screen::Width(), h = engine::Screen::Height();
    Vector2 p = WorldToTarget(w, h).Apply(world);
    return {p.x, static_cast<float>(h) - p.y};
}

Vector2 Camera::ScreenToWorldPoint(Vector2 screen) const {
    int w = engine::Screen::Width(), h = engine::Screen::Height();
    return WorldToTarget(w, h).Inverse().Apply({screen.x, static_cast<float>(h) - screen.y});
}

engine::Rect Camera::ViewRect() const {
    // Screen (0, 0) is the bottom-left corner, so with a positive size this is the rectangle's
    // minimum.
    Vector2 a = ScreenToWorldPoint({0, 0});
    Vector2 b = ScreenToWorldPoint({static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

Vector2 PointerWorldPosition() {
    Vector2 screen = input::Input::PointerPosition();
    Camera* camera = Camera::Main();
    // With no main camera the result stays in pixels.
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

}  // namespace render
