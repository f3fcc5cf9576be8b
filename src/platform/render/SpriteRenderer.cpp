/*
 * Turns sprites, meshes and shapes into draw list entries through each object's matrix. A shape
 * keeps only its parameters; its mesh is built on the draw that needs it and reused until a setter
 * marks it stale or the feather, derived from the scale on screen, moves too far.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Draw.h"

namespace render {

using engine::Vector2;

void SpriteRenderer::Draw(DrawContext& context) {
    if (!sprite || !sprite->texture || color.a <= 0) return;
    Vector2 size = sprite->SizeInUnits();
    // Places the pivot at the object's origin: a 200 by 100 pixel sprite at 100 pixels per unit
    // with pivot (0.5, 0.5) runs from (-1, -0.5) to (1, 0.5).
    Vector2 min{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
    DrawSprite(context.list, *sprite, ObjectToTarget(context), min, min + size, Color32::From(color), flipX, flipY);
}

std::optional<engine::Rect> SpriteRenderer::LocalBounds() const {
    // Not nullopt, which InView takes as always visible.
    if (!sprite) return engine::Rect{};
    Vector2 size = sprite->SizeInUnits();
    return engine::Rect{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y};
}

void MeshRenderer::Draw(DrawContext& context) {
    DrawMesh(context.list, mesh, ObjectToTarget(context), color, texture.get());
}

void ShapeRenderer::SetArc(ArcShape arc) {
    kind_ = Kind::Arc;
    arc_ = arc;
    Changed();
}

void ShapeRenderer::SetCircle(float radius) {
    kind_ = Kind::Circle;
    radius_ = radius;
    Changed();
}

void ShapeRenderer::SetRoundedRect(Vector2 size, float cornerRadius) {
    kind_ = Kind::RoundedRect;
    size_ = size;
    radius_ = cornerRadius;
    Changed();
}

void ShapeRenderer::SetPolygon(std::vector<Vector2> points) {
    kind_ = Kind::Polygon;
    points_ = std::move(points);
    Changed();
}

const Mesh& ShapeRenderer::MeshFor(float feather) {
    // A mesh built for 0.01 serves feathers from about 0.008 to 0.012. The comparison is with the
    // built value, so slow zooming still adds up to a rebuild; the -1 left by Changed fails the
    // first test and forces one.
    if (builtFeather_ > 0 && std::fabs(feather - builtFeather_) <= builtFeather_ * 0.2f) return mesh_;
    mesh_.Clear();
    // The shape is drawn white and tinted, so colour changes cost no rebuild.
    const Color32 white;
    switch (kind_) {
        case Kind::Arc: AddArc(mesh_, arc_, white, feather); break;
        case Kind::Circle: AddCircle(mesh_, {}, radius_, white, feather); break;
        case Kind::RoundedRect: AddRoundedRect(mesh_, {-size_.x / 2, -size_.y / 2, size_.x, size_.y}, radius_, white, feather); break;
        case Kind::Polygon: AddConvexPolygon(mesh_, points_, white, feather); break;
        case Kind::None: break;
    }
    builtFeather_ = feather;
    return mesh_;
}

std::optional<engine::Rect> ShapeRenderer::LocalBounds() const {
    // Every shape lies within its outer radius (or half size) of the object's origin.
    float r = 0;
    switch (kind_) {
        case Kind::Arc: r = std::max(arc_.outerRadius, arc_.innerRadius); break;
        case Kind::Circle: r = radius_; break;
        // Half the diagonal reaches the corners at any rounding: a 6 by 8 rectangle gives 5.
        case Kind::RoundedRect: r = size_.Magnitude() / 2; break;
        case Kind::Polygon:
            for (Vector2 p : points_) r = std::max(r, p.Magnitude());
            break;
        case Kind::None: break;
    }
    r *= 1.05f;  // the feathered rim
    return engine::Rect{-r, -r, 2 * r, 2 * r};
}

void ShapeRenderer::Draw(DrawContext& context) {
    if (kind_ == Kind::None || color.a <= 0) return;
    engine::Affine2D toTarget = ObjectToTarget(context);
    float scale = PixelScale(toTarget);
    // Guards the division below; a scale of 50 gives a feather of 0.02 local units.
    if (scale <= 1e-6f) return;
    DrawMesh(context.list, MeshFor(1.f / scale), toTarget, color);
}

}  // namespace render
