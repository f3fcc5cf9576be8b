/*
 * Turns images into vertices for a draw list. DrawGraphic settles the colour and the rectangle
 * once, then picks a way to draw by type and sprite. Filled images build their own geometry from
 * points given as fractions of the rectangle, and the same fractions pick the texture coordinates,
 * so a partial fill crops the sprite and does not squeeze it.
 */
#include "platform/ui/Graphic.h"

#include <cmath>
#include <vector>

#include "platform/render/Draw.h"
#include "platform/ui/Canvas.h"

namespace ui {

using engine::Color;
using render::Color32;
using render::Vertex;
namespace Mathf = engine::Mathf;

Canvas* Graphic::GetCanvas() const { return Owner()->GetBehaviourInParent<Canvas>(); }

// All four edges count as inside, so a point on the border shared by two elements hits both.
bool Graphic::HitTest(Vector2 local) const {
    Rect r = GetRectTransform()->GetRect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Color32 Graphic::DrawColor(engine::Color base, float alpha) const {
    engine::Color c{base.r * tint_.r, base.g * tint_.g, base.b * tint_.b, base.a * tint_.a * alpha};
    return Color32::From(c);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    GetRectTransform()->SetSizeDelta({sprite->rect.width * pixelsPerUnitMultiplier, sprite->rect.height * pixelsPerUnitMultiplier});
}

// Shrinks the longer side around the centre to keep the sprite's proportions: a square sprite in a
// 200 x 100 rectangle is drawn 100 x 100, moved in by 50. Heights of zero or less return the full
// rectangle, which avoids dividing by them.
Rect Image::DrawRect() const {
    Rect r = GetRectTransform()->GetRect();
    if (!preserveAspect || !sprite || sprite->rect.height <= 0 || r.height <= 0) return r;
    float spriteRatio = sprite->rect.width / sprite->rect.height;
    if (r.width / r.height > spriteRatio) {
        float w = r.height * spriteRatio;
        return {r.x + (r.width - w) / 2, r.y, w, r.height};
    }
    float h = r.width / spriteRatio;
    return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

void Image::DrawGraphic(render::DrawList& list, const engine::Affine2D& toTarget, float alpha) {
    Color32 c = DrawColor(color, alpha);
    if (c.a == 0) return;
    Rect r = DrawRect();
    // Filled comes first because it also works without a sprite. A sliced image whose sprite has
    // no border falls through to the plain sprite, and one with no sprite to the coloured quad.
    if (type == Type::Filled) {
        DrawFilled(list, toTarget, r, c);
    } else if (type == Type::Sliced && sprite && sprite->HasBorder()) {
        float canvasUnit = GetCanvas() ? GetCanvas()->referencePixelsPerUnit : 100.f;
        // A larger multiplier makes each sprite pixel cover fewer units: 100 / (100 * 2) gives
        // 0.5. The floor of 0.001 keeps a zero multiplier from dividing by zero.
        float unitsPerPixel = canvasUnit / (sprite->pixelsPerUnit * std::max(pixelsPerUnitMultiplier, 1e-3f));
        render::DrawSlicedSprite(list, *sprite, toTarget, r, c, unitsPerPixel);
    } else if (sprite) {
        render::DrawSprite(list, *sprite, toTarget, {r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, c);
    } else {
        render::Mesh quad;
        render::AddConvexPolygon(quad, {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}}, c, 0);
        // The quad's vertices already carry the colour, so the mesh is drawn with white to leave
        // it unchanged.
        render::DrawMesh(list, quad, toTarget, engine::Color::White());
    }
}

namespace {

// A point of the rectangle with the texture coordinate that the sprite has there.
Vertex Corner(const engine::Affine2D& m, Rect r, Vector2 t, const render::Sprite* sprite, Color32 c) {
    Vector2 local{r.x + r.width * t.x, r.y + r.height * t.y};
    Vector2 p = m.Apply(local);
    float u = 0, v = 0;
    if (sprite && sprite->texture) {
        float tw = static_cast<float>(sprite->texture->Width()), th = static_cast<float>(sprite->texture->Height());
        u = (sprite->rect.x + sprite->rect.width * t.x) / tw;
        // `t.y` grows upwards while v grows down the texture, hence the flip: the rectangle's top,
        // t.y = 1, reads the sprite's first row at rect.y.
        v = (sprite->rect.y + sprite->rect.height * (1 - t.y)) / th;
    }
    return {p.x, p.y, c, u, v};
}

}  // namespace

void Image::DrawFilled(render::DrawList& list, const engine::Affine2D& toTarget, Rect r, Color32 c) const {
    if (fillAmount_ <= 0) return;
    if (fillMethod == FillMethod::Radial360) {
        DrawRadial(list, toTarget, r, c);
        return;
    }
    // The filled part as fractions of the rectangle.
    Vector2 from{0, 0}, to{1, 1};
    bool horizontal = fillMethod == FillMethod::Horizontal;
    // References to the chosen axis let one branch serve both directions. With 0.25 filled, origin
    // 1 covers 0.75 to 1 and any other origin 0 to 0.25.
    float& lo = horizontal ? from.x : from.y;
    float& hi = horizontal ? to.x : to.y;
    if (fillOrigin == 1) lo = 1 - fillAmount_;
    else hi = fillAmount_;
    const render::Sprite* s = sprite.get();
    const render::Texture* texture = s ? s->texture.get() : nullptr;
    list.AddQuad(texture, Corner(toTarget, r, {from.x, from.y}, s, c), Corner(toTarget, r, {to.x, from.y}, s, c),
                 Corner(toTarget, r, {to.x, to.y}, s, c), Corner(toTarget, r, {from.x, to.y}, s, c));
}

void Image::DrawRadial(render::DrawList& list, const engine::Affine2D& toTarget, Rect r, Color32 c) const {
    // A fan from the centre, sweeping from the origin side; each ray ends on the rectangle's edge.
    static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};
    float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counter-clockwise with y up, so a clockwise fill sweeps through negative ones.
    float sweep = 360.f * fillAmount_ * (fillClockwise ? -1.f : 1.f);
    // The ray count follows the amount to keep the steps fine: a quarter uses 16 steps of 5.625
    // degrees, and a tiny amount still gets 2.
    int steps = std::max(2, static_cast<int>(std::ceil(64 * fillAmount_)));
    const render::Sprite* s = sprite.get();
    std::vector<Vertex> vertices{Corner(toTarget, r, {0.5f, 0.5f}, s, c)};
    std::vector<int> indices;
    for (int i = 0; i <= steps; ++i) {
        float a = (start + sweep * static_cast<float>(i) / static_cast<float>(steps)) * Mathf::Deg2Rad;
        Vector2 dir{std::cos(a), std::sin(a)};
        // Stretches the ray to the edge of the unit square. At 45 degrees both parts are 0.707, so
        // k is 0.707 and the point is (1, 1), a corner. The larger part of a unit vector is never
        // zero. Since angles are measured in this square, 45 degrees meets the corner in a
        // rectangle of any proportions.
        float k = 0.5f / std::max(std::fabs(dir.x), std::fabs(dir.y));
        vertices.push_back(Corner(toTarget, r, {0.5f + dir.x * k, 0.5f + dir.y * k}, s, c));
        // Vertex 0 is the centre and ray i is vertex i + 1, so each triangle joins the centre, the
        // previous ray and this one. The first ray has no predecessor.
        if (i > 0) indices.insert(indices.end(), {0, i, i + 1});
    }
    list.Add(s ? s->texture.get() : nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
             static_cast<int>(indices.size()));
}

}  // namespace ui
