/*
 * Registers a renderer with the current world's RenderSystem while it is enabled, and lets that
 * system skip it when its bounds miss the target.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/render/RenderSystem.h"

namespace render {

void Renderer::OnEnable() { RenderSystem::Get().AddRenderer(this); }
void Renderer::OnDisable() { RenderSystem::Get().RemoveRenderer(this); }

bool Renderer::InView(const DrawContext& context) const {
    std::optional<engine::Rect> bounds = LocalBounds();
    if (!bounds) return true;
    engine::Affine2D m = ObjectToTarget(context);
    const engine::Vector2 corners[4] = {{bounds->xMin(), bounds->yMin()}, {bounds->xMax(), bounds->yMin()},
                                        {bounds->xMax(), bounds->yMax()}, {bounds->xMin(), bounds->yMax()}};
    // The extremes start inverted so that the first corner replaces them. All four corners are
    // needed, since a rotation can make any of them the outermost.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (engine::Vector2 c : corners) {
        engine::Vector2 p = m.Apply(c);
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    // A box that merely touches the target's edge still counts as in view.
    return x1 >= 0 && y1 >= 0 && x0 <= static_cast<float>(context.width) && y0 <= static_cast<float>(context.height);
}

engine::Affine2D Renderer::ObjectToTarget(const DrawContext& context) const {
    return context.worldToTarget * transform().WorldMatrix();
}

}  // namespace render
