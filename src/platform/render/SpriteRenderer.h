#pragma once
// Renderers of the world view: a sprite, a coloured mesh, and a shape (an arc, a ring, a disc,
// a rounded rectangle or a convex polygon) whose mesh is rebuilt when its size on screen changes.

#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace render {

class SpriteRenderer : public Renderer {
public:
    SpritePtr sprite;
    engine::Color color = engine::Color::White();
    bool flipX = false;
    bool flipY = false;

    const SpritePtr& GetSprite() const { return sprite; }
    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    engine::Color Color() const { return color; }
    void SetColor(engine::Color c) { color = c; }

    void Draw(DrawContext& context) override;
    std::optional<engine::Rect> LocalBounds() const override;
};

class MeshRenderer : public Renderer {
public:
    Mesh mesh;
    engine::Color color = engine::Color::White();
    std::shared_ptr<Texture> texture;

    void Draw(DrawContext& context) override;
};

class ShapeRenderer : public Renderer {
public:
    engine::Color color = engine::Color::White();

    void SetArc(ArcShape arc);
    void SetRing(float innerRadius, float outerRadius) { SetArc({innerRadius, outerRadius, 0, 360}); }
    void SetCircle(float radius);
    void SetRoundedRect(engine::Vector2 size, float cornerRadius);
    void SetPolygon(std::vector<engine::Vector2> points);
    const ArcShape& Arc() const { return arc_; }
    engine::Color Color() const { return color; }
    void SetColor(engine::Color c) { color = c; }

    // The mesh for a feather of `feather` local units (rebuilt only when that changes much).
    const Mesh& MeshFor(float feather);
    void Draw(DrawContext& context) override;
    std::optional<engine::Rect> LocalBounds() const override;

private:
    enum class Kind { None, Arc, Circle, RoundedRect, Polygon };
    void Changed() { builtFeather_ = -1; }

    Kind kind_ = Kind::None;
    ArcShape arc_;
    engine::Vector2 size_;
    float radius_ = 0;
    std::vector<engine::Vector2> points_;
    Mesh mesh_;
    float builtFeather_ = -1;
};

}  // namespace render
