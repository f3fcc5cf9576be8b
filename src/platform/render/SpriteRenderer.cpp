#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/render/Draw.h"

namespace render {

using engine::Vector2;

void SpriteRenderer::Draw(DrawContext& context) {
    if (!sprite || !sprite->texture || color.a <= 0) return;
    Vector2 size = sprite->SizeInUnits();
    Vector2 min{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
    DrawSprite(context.list, *sprite, ObjectToTarget(context), min, min + size, Color32::From(color), flipX, flipY);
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

void ShapeRenderer::Draw(DrawContext& context) {
    if (kind_ == Kind::None || color.a <= 0) return;
    engine::Affine2D toTarget = ObjectToTarget(context);
    float scale = PixelScale(toTarget);
    if (scale <= 1e-6f) return;
    DrawMesh(context.list, MeshFor(1.f / scale), toTarget, color);
}

}  // namespace render
