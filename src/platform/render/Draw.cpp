/*
 * Turns meshes, sprites and a phone's cutout into vertices in target pixels and appends them to a
 * DrawList. Positions pass through the caller's transform here, on the CPU, and colours are stored
 * in each vertex, so the list needs no transform of its own. The cutout is first built as a mesh
 * and then takes the same path as other meshes through DrawMesh.
 */
#include "platform/render/Draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Backend.h"

namespace render {

using engine::Vector2;

// Clamping to 255 comes first, so a tint above 1 cannot overflow the byte; adding 0.5 makes the
// cast round to nearest. For example, 101 * 0.5 = 50.5 becomes 51.
Color32 Multiply(Color32 a, engine::Color tint) {
    auto ch = [](uint8_t v, float t) { return static_cast<uint8_t>(std::clamp(v * t, 0.f, 255.f) + 0.5f); };
    return {ch(a.r, tint.r), ch(a.g, tint.g), ch(a.b, tint.b), ch(a.a, tint.a)};
}

// The square root of the area factor, so uneven scales give their geometric mean: 2 by 8 yields 4.
// The absolute value is needed because a flipped axis makes the factor negative.
float PixelScale(const engine::Affine2D& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

// The mesh must have a colour for each position, and either no uvs or one for each position. The
// scratch vector is kept per thread to save allocations; this works because DrawList::Add copies
// the vertices before returning.
void DrawMesh(DrawList& list, const Mesh& mesh, const engine::Affine2D& toTarget, engine::Color tint,
              const Texture* texture) {
    if (mesh.Empty()) return;
    thread_local std::vector<Vertex> vertices;
    vertices.resize(mesh.positions.size());
    bool white = tint == engine::Color::White();
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        Vector2 p = toTarget.Apply(mesh.positions[i]);
        Vertex& v = vertices[i];
        v.x = p.x;
        v.y = p.y;
        v.color = white ? mesh.colors[i] : Multiply(mesh.colors[i], tint);
        if (!mesh.uvs.empty()) {
            v.u = mesh.uvs[i].x;
            v.v = mesh.uvs[i].y;
        }
    }
    list.Add(texture, vertices.data(), static_cast<int>(vertices.size()), mesh.indices.data(),
             static_cast<int>(mesh.indices.size()));
}

namespace {

Vertex At(const engine::Affine2D& m, Vector2 local, Color32 color, float u, float v) {
    Vector2 p = m.Apply(local);
    return {p.x, p.y, color, u, v};
}

}  // namespace

void DrawSprite(DrawList& list, const Sprite& sprite, const engine::Affine2D& toTarget, Vector2 min, Vector2 max,
                Color32 color, bool flipX, bool flipY) {
    if (!sprite.texture || color.a == 0) return;
    float tw = static_cast<float>(sprite.texture->Width()), th = static_cast<float>(sprite.texture->Height());
    // The sprite's rectangle is in texture pixels and becomes a fraction of the texture: x 16 and
    // width 32 in a texture 64 wide give u from 0.25 to 0.75. Flipping swaps the texture edges and
    // leaves the corners where they are.
    float u0 = sprite.rect.x / tw, u1 = (sprite.rect.x + sprite.rect.width) / tw;
    float vTop = sprite.rect.y / th, vBottom = (sprite.rect.y + sprite.rect.height) / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    // Local y grows upwards and texture rows grow downwards, so the corners at min.y take vBottom.
    list.AddQuad(sprite.texture.get(), At(toTarget, {min.x, min.y}, color, u0, vBottom),
                 At(toTarget, {max.x, min.y}, color, u1, vBottom), At(toTarget, {max.x, max.y}, color, u1, vTop),
                 At(toTarget, {min.x, max.y}, color, u0, vTop));
}

void DrawSlicedSprite(DrawList& list, const Sprite& sprite, const engine::Affine2D& toTarget, engine::Rect local,
                      Color32 color, float unitsPerPixel) {
    if (!sprite.texture || color.a == 0) return;
    float tw = static_cast<float>(sprite.texture->Width()), th = static_cast<float>(sprite.texture->Height());
    const float* b = sprite.border;  // left, bottom, right, top
    // Corner sizes in local units, shrunk together when the rectangle is smaller than them.
    float left = b[0] * unitsPerPixel, right = b[2] * unitsPerPixel;
    float bottom = b[1] * unitsPerPixel, top = b[3] * unitsPerPixel;
    // Both borders shrink by the same factor: 6 and 4 in a width of 5 become 3 and 2, leaving a
    // middle column of zero width. The texture coordinates below keep the full border, so the
    // corner is squeezed, not cropped. The test for a positive sum avoids dividing by zero.
    if (left + right > local.width && left + right > 0) {
        float k = local.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > local.height && bottom + top > 0) {
        float k = local.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {local.xMin(), local.xMin() + left, local.xMax() - right, local.xMax()};
    const float ys[4] = {local.yMin(), local.yMin() + bottom, local.yMax() - top, local.yMax()};
    const float us[4] = {sprite.rect.x / tw, (sprite.rect.x + b[0]) / tw, (sprite.rect.x + sprite.rect.width - b[2]) / tw,
                         (sprite.rect.x + sprite.rect.width) / tw};
    // v grows downwards in the texture while y grows upwards.
    float bottomRow = sprite.rect.y + sprite.rect.height;
    const float vs[4] = {bottomRow / th, (bottomRow - b[1]) / th, (sprite.rect.y + b[3]) / th, sprite.rect.y / th};
    // Neighbouring cells share their corners, so 16 vertices serve nine cells of two triangles
    // each, 54 indices in all.
    Vertex grid[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) grid[j * 4 + i] = At(toTarget, {xs[i], ys[j]}, color, us[i], vs[j]);
    int indices[54];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Rows of the grid are four vertices apart. Cell i = 2, j = 1 has the corners 6, 7, 11
            // and 10, split along the diagonal from 6 to 11.
            int a = j * 4 + i, bb = a + 1, c = a + 5, d = a + 4;
            for (int k : {a, bb, c, a, c, d}) indices[n++] = k;
        }
    list.Add(sprite.texture.get(), grid, 16, indices, n);
}

// Positions include the viewport's own offset. The corner radius is limited to half the shorter
// side, so that opposite arcs cannot cross.
void DrawCutout(DrawList& list, const Viewport& viewport, const engine::ScreenCutout& cutout) {
    constexpr int kArcSteps = 12;
    const Color32 black{0, 0, 0, 255};
    const float x0 = static_cast<float>(viewport.x), y0 = static_cast<float>(viewport.y);
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    Mesh mesh;
    // Each corner: the square's corner and the quarter circle inside it, as one fan.
    const float r = std::min(cutout.cornerRadius, std::min(w, h) / 2);
    if (r > 0) {
        const engine::Vector2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
        const engine::Vector2 centres[4] = {{x0 + r, y0 + r}, {x0 + w - r, y0 + r}, {x0 + w - r, y0 + h - r}, {x0 + r, y0 + h - r}};
        for (int k = 0; k < 4; ++k) {
            // The square's corner goes in first, because triangles spread from it cover just the
            // area between the corner and the arc.
            std::vector<engine::Vector2> fan{corners[k]};
            // With y down, the top-left arc runs from PI (left) to 1.5 PI (up), and each following
            // corner starts a quarter turn later.
            const float from = engine::Mathf::PI * (1.f + 0.5f * static_cast<float>(k));
            for (int i = 0; i <= kArcSteps; ++i) {
                const float a = from + engine::Mathf::PI / 2 * static_cast<float>(i) / kArcSteps;
                fan.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
            }
            AddConvexPolygon(mesh, fan, black, 0);
        }
    }
    // The notch hangs from the top edge with rounded lower corners.
    const float notchW = std::min(cutout.notchWidth, w), notchH = std::min(cutout.top, h);
    if (notchW > 0 && notchH > 0) {
        // The rectangle starts one radius above the picture, which hides its upper rounded
        // corners. A notch 200 wide and 30 high gets the radius 18, so it spans from 18 above the
        // top edge to 30 below it.
        const float radius = std::min(notchH, notchW / 2) * 0.6f;
        AddRoundedRect(mesh, {x0 + (w - notchW) / 2, y0 - radius, notchW, notchH + radius}, radius, black, 0);
    }
    DrawMesh(list, mesh, engine::Affine2D{}, engine::Color::White());
}

}  // namespace render
