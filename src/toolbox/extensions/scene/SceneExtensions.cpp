/*
 * Sizes scene objects against the orthographic view of a camera. The two sprite functions get the
 * view rectangle and the sprite's world size from one shared helper and leave the object untouched
 * when it returns nothing. The two transform functions use the main camera's view directly,
 * without a sprite size.
 */
#include "toolbox/extensions/scene/SceneExtensions.h"

#include <algorithm>
#include <optional>

namespace Norra::Toolbox::Extensions {

namespace {
struct Fit {
    engine::Rect view;
    engine::Vector2 size;  // of the sprite, in world units
};
// The view of `camera` (the main one when null) and the sprite's size; nothing without either.
std::optional<Fit> FitOf(const render::SpriteRenderer& renderer, const render::Camera* camera) {
    if (!camera) camera = render::Camera::Main();
    const auto& sprite = renderer.GetSprite();
    if (!camera || !sprite) return std::nullopt;
    const engine::Vector2 size = sprite->SizeInUnits();
    // Both callers divide by these sizes, so an empty sprite ends here instead of giving an
    // infinite scale.
    if (size.x <= 0 || size.y <= 0) return std::nullopt;
    return Fit{camera->ViewRect(), size};
}
}  // namespace

void SpriteRendererExtensions::ShrinkSpriteToScreen(render::SpriteRenderer& renderer, const render::Camera* camera) {
    const auto fit = FitOf(renderer, camera);
    if (!fit) return;
    const auto& [view, size] = *fit;
    // For a 20 x 10 view and a 5 x 5 sprite the ratios are 4 and 2; scale 4 fills the width
    // exactly and overhangs the height.
    const float scale = std::max(view.width / size.x, view.height / size.y);
    renderer.Owner()->transform().SetLocalScale({scale, scale, 1});
}

void SpriteRendererExtensions::FitSpriteToScreen(render::SpriteRenderer& renderer, const render::Camera* camera, float x, float y,
                                                 float widthFraction, float heightFraction) {
    const auto fit = FitOf(renderer, camera);
    if (!fit) return;
    const auto& [view, size] = *fit;
    engine::Transform& t = renderer.Owner()->transform();
    // Only x and y move; the old z is kept, so the depth order against other objects stays.
    t.SetPosition({view.x + view.width * x, view.y + view.height * y, t.Position().z});
    t.SetLocalScale({view.width * widthFraction / size.x, view.height * heightFraction / size.y, 1});
}

void TransformExtensions::FitToCenterOfScreen(engine::Transform& t) {
    if (const render::Camera* camera = render::Camera::Main()) {
        const float w = camera->ViewRect().width;
        t.SetLocalScale({w, w, 0});
    }
}

void TransformExtensions::FitToFullScreen(engine::Transform& t) {
    if (const render::Camera* camera = render::Camera::Main()) {
        const engine::Rect view = camera->ViewRect();
        t.SetLocalScale({view.width, view.height, 0});
    }
}

}  // namespace Norra::Toolbox::Extensions
