#include "platform/render/Raster.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// x / 255 rounded, exact for 0 <= x <= 255 * 255.
inline int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint8_t Channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f)); }

// Straight-alpha `c` over the opaque pixel `dst`.
inline uint32_t Over(const PixelTarget& t, uint32_t dst, Color32 c) {
    if (c.a == 255) return t.Pack(c);
    int a = c.a, ia = 255 - a;
    Color32 d = t.Unpack(dst);
    return t.Pack({static_cast<uint8_t>(Div255(c.r * a + d.r * ia)), static_cast<uint8_t>(Div255(c.g * a + d.g * ia)),
                   static_cast<uint8_t>(Div255(c.b * a + d.b * ia)), 255});
}

// The x where an edge (upper end first) crosses the row centre y.
struct Edge {
    float x = 0, y = 0, slope = 0;
    Edge(const Vertex& upper, const Vertex& lower)
        : x(upper.x), y(upper.y), slope(lower.y > upper.y ? (lower.x - upper.x) / (lower.y - upper.y) : 0) {}
    float At(float rowY) const { return x + (rowY - y) * slope; }
};

// An attribute as a plane over the triangle: value = base + dx * x + dy * y.
struct Plane {
    float dx = 0, dy = 0, base = 0;
};

struct Setup {
    const Vertex* v[3];
    float area;
    Plane Of(float a0, float a1, float a2) const {
        const Vertex &p0 = *v[0], &p1 = *v[1], &p2 = *v[2];
        Plane p;
        p.dx = ((a1 - a0) * (p2.y - p0.y) - (a2 - a0) * (p1.y - p0.y)) / area;
        p.dy = ((a2 - a0) * (p1.x - p0.x) - (a1 - a0) * (p2.x - p0.x)) / area;
        p.base = a0 - p.dx * p0.x - p.dy * p0.y;
        return p;
    }
};

// Premultiplied colour, 0..255 per channel.
struct Premultiplied {
    int r = 0, g = 0, b = 0, a = 0;
};

// Bilinear sampling with straight-alpha texels weighted by their alpha, so that clear texels
// around a picture leave no dark fringe.
struct Sampler {
    const Color32* pixels = nullptr;
    int width = 0, height = 0;
    Premultiplied At(float u, float v) const {
        // Texel centres lie at half-texel coordinates; weights in 1/256.
        float su = std::clamp(u - 0.5f, 0.f, static_cast<float>(width - 1));
        float sv = std::clamp(v - 0.5f, 0.f, static_cast<float>(height - 1));
        int x = static_cast<int>(su), y = static_cast<int>(sv);
        int fx = static_cast<int>((su - static_cast<float>(x)) * 256.f), fy = static_cast<int>((sv - static_cast<float>(y)) * 256.f);
        int x1 = std::min(x + 1, width - 1), y1 = std::min(y + 1, height - 1);
        const Color32* row0 = pixels + static_cast<size_t>(y) * width;
        const Color32* row1 = pixels + static_cast<size_t>(y1) * width;
        const Color32 t[4] = {row0[x], row0[x1], row1[x], row1[x1]};
        const int w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
        int r = 0, g = 0, b = 0, a = 0;
        for (int i = 0; i < 4; ++i) {
            int wa = w[i] * t[i].a;  // weight times alpha, up to 2^16 * 255
            r += (wa >> 8) * t[i].r;
            g += (wa >> 8) * t[i].g;
            b += (wa >> 8) * t[i].b;
            a += wa;
        }
        // r, g, b are in 1/256 of (0..255 * 0..255); a in 1/65536 of 0..255.
        return {Div255(r >> 8), Div255(g >> 8), Div255(b >> 8), a >> 16};
    }
};

// Premultiplied `c` over the opaque pixel `dst`.
inline uint32_t Over(const PixelTarget& t, uint32_t dst, Premultiplied c) {
    if (c.a >= 255) return t.Pack({static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255});
    int ia = 255 - c.a;
    Color32 d = t.Unpack(dst);
    return t.Pack({static_cast<uint8_t>(std::min(255, c.r + Div255(d.r * ia))),
                   static_cast<uint8_t>(std::min(255, c.g + Div255(d.g * ia))),
                   static_cast<uint8_t>(std::min(255, c.b + Div255(d.b * ia))), 255});
}

// A premultiplied texel tinted by a straight-alpha colour.
inline Premultiplied Tint(Premultiplied texel, Color32 tint) {
    int k = tint.a;
    return {Div255(Div255(texel.r * tint.r) * k), Div255(Div255(texel.g * tint.g) * k), Div255(Div255(texel.b * tint.b) * k),
            Div255(texel.a * k)};
}

struct Bounds {
    int x0, y0, x1, y1;  // pixels [x0, x1) x [y0, y1)
};

// Calls span(y, xBegin, xEnd) for each row of pixels whose centres the triangle covers.
template <class Span>
void ForEachSpan(const Vertex* const sorted[3], const Bounds& b, Span&& span) {
    const Vertex &top = *sorted[0], &mid = *sorted[1], &bottom = *sorted[2];
    Edge longEdge(top, bottom), upper(top, mid), lower(mid, bottom);
    auto pixel = [](float edge, int lo, int hi) {
        return static_cast<int>(std::ceil(std::clamp(edge, static_cast<float>(lo - 1), static_cast<float>(hi + 1)) - 0.5f));
    };
    int y0 = std::max(b.y0, pixel(top.y, b.y0, b.y1)), y1 = std::min(b.y1, pixel(bottom.y, b.y0, b.y1));
    for (int y = y0; y < y1; ++y) {
        float rowY = static_cast<float>(y) + 0.5f;
        float a = longEdge.At(rowY), c = rowY < mid.y ? upper.At(rowY) : lower.At(rowY);
        int x0 = std::max(b.x0, pixel(std::min(a, c), b.x0, b.x1));
        int x1 = std::min(b.x1, pixel(std::max(a, c), b.x0, b.x1));
        if (x0 < x1) span(y, x0, x1);
    }
}

struct Planes {
    Plane r, g, b, a, u, v;
};

// How a span's pixels get their colour: shaded (colour interpolated) or tinted (one colour),
// textured with one texel each or filtered.
enum class Fill { Colour, TexelTinted, TexelShaded, FilteredTinted, FilteredShaded };

template <Fill F>
void Span(const PixelTarget& t, const Planes& p, const Sampler* texture, Color32 tint, int y, int x0, int x1) {
    constexpr bool shaded = F == Fill::Colour || F == Fill::TexelShaded || F == Fill::FilteredShaded;
    constexpr bool texel = F == Fill::TexelTinted || F == Fill::TexelShaded;
    uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
    float fx = static_cast<float>(x0) + 0.5f, fy = static_cast<float>(y) + 0.5f;
    auto at = [&](const Plane& q) { return q.base + q.dx * fx + q.dy * fy; };
    float cr = 0, cg = 0, cb = 0, ca = 0, u = 0, v = 0;
    if constexpr (shaded) cr = at(p.r), cg = at(p.g), cb = at(p.b), ca = at(p.a);
    if constexpr (F != Fill::Colour) u = at(p.u), v = at(p.v);
    const Color32* texels = texture ? texture->pixels : nullptr;
    for (int x = x0; x < x1; ++x) {
        Color32 color = tint;
        if constexpr (shaded) color = {Channel(cr), Channel(cg), Channel(cb), Channel(ca)};
        if constexpr (F == Fill::Colour) {
            if (color.a) row[x] = Over(t, row[x], color);
        } else {
            Premultiplied texelColour;
            if constexpr (texel) {
                int tx = std::clamp(static_cast<int>(u), 0, texture->width - 1);
                int ty = std::clamp(static_cast<int>(v), 0, texture->height - 1);
                Color32 c = texels[static_cast<size_t>(ty) * texture->width + tx];
                texelColour = {Div255(c.r * c.a), Div255(c.g * c.a), Div255(c.b * c.a), c.a};
            } else {
                texelColour = texture->At(u, v);
            }
            if (texelColour.a) {
                Premultiplied pm = Tint(texelColour, color);
                if (pm.a) row[x] = Over(t, row[x], pm);
            }
        }
        if constexpr (shaded) cr += p.r.dx, cg += p.g.dx, cb += p.b.dx, ca += p.a.dx;
        if constexpr (F != Fill::Colour) u += p.u.dx, v += p.v.dx;
    }
}

void Triangle(const PixelTarget& t, const Bounds& b, const Vertex& a, const Vertex& bv, const Vertex& c,
              const Sampler* texture) {
    const Vertex* v[3] = {&a, &bv, &c};
    for (const Vertex* p : v)
        if (!std::isfinite(p->x) || !std::isfinite(p->y)) return;
    std::sort(v, v + 3, [](const Vertex* l, const Vertex* r) { return l->y < r->y || (l->y == r->y && l->x < r->x); });
    Setup s{{v[0], v[1], v[2]}, (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y)};
    if (std::fabs(s.area) < 1e-6f) return;
    bool uniform = a.color == bv.color && a.color == c.color;

    if (!texture && uniform) {
        Color32 color = a.color;
        if (color.a == 0) return;
        uint32_t packed = t.Pack(color);
        ForEachSpan(v, b, [&](int y, int x0, int x1) {
            uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
            if (color.a == 255) std::fill(row + x0, row + x1, packed);
            else
                for (int x = x0; x < x1; ++x) row[x] = Over(t, row[x], color);
        });
        return;
    }

    Planes planes;
    planes.r = s.Of(v[0]->color.r, v[1]->color.r, v[2]->color.r);
    planes.g = s.Of(v[0]->color.g, v[1]->color.g, v[2]->color.g);
    planes.b = s.Of(v[0]->color.b, v[1]->color.b, v[2]->color.b);
    planes.a = s.Of(v[0]->color.a, v[1]->color.a, v[2]->color.a);
    if (!texture) {
        ForEachSpan(v, b, [&](int y, int x0, int x1) { Span<Fill::Colour>(t, planes, nullptr, a.color, y, x0, x1); });
        return;
    }
    float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    planes.u = s.Of(v[0]->u * w, v[1]->u * w, v[2]->u * w);
    planes.v = s.Of(v[0]->v * h, v[1]->v * h, v[2]->v * h);
    // A picture drawn unturned at its own size needs no filtering: each pixel takes one texel.
    auto near = [](float d, float one) { return std::fabs(std::fabs(d) - one) < 0.01f; };
    bool oneToOne = near(planes.u.dx, 1) && near(planes.u.dy, 0) && near(planes.v.dx, 0) && near(planes.v.dy, 1);
    Fill fill = oneToOne ? (uniform ? Fill::TexelTinted : Fill::TexelShaded) : (uniform ? Fill::FilteredTinted : Fill::FilteredShaded);
    ForEachSpan(v, b, [&](int y, int x0, int x1) {
        switch (fill) {
            case Fill::TexelTinted: Span<Fill::TexelTinted>(t, planes, texture, a.color, y, x0, x1); break;
            case Fill::TexelShaded: Span<Fill::TexelShaded>(t, planes, texture, a.color, y, x0, x1); break;
            case Fill::FilteredTinted: Span<Fill::FilteredTinted>(t, planes, texture, a.color, y, x0, x1); break;
            default: Span<Fill::FilteredShaded>(t, planes, texture, a.color, y, x0, x1); break;
        }
    });
}

}  // namespace

void FillRect(const PixelTarget& target, ClipRect rect, Color32 color) {
    int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    int x1 = std::min(target.width, rect.x + rect.width), y1 = std::min(target.height, rect.y + rect.height);
    uint32_t packed = target.Pack(color);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch;
        std::fill(row + x0, row + std::max(x0, x1), packed);
    }
}

void DrawTriangles(const PixelTarget& target, int originX, int originY, ClipRect clip, const Vertex* vertices,
                   const int* indices, int indexCount, const Texture* texture) {
    Bounds b{std::max(0, clip.x), std::max(0, clip.y), std::min(target.width, clip.x + clip.width),
             std::min(target.height, clip.y + clip.height)};
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    Sampler sampler;
    if (texture) {
        if (texture->Width() <= 0 || texture->Height() <= 0 || !texture->HasPixels()) return;  // all clear
        sampler = {texture->Pixels().data(), texture->Width(), texture->Height()};
    }
    auto place = [&](const Vertex& v) {
        Vertex p = v;
        p.x += static_cast<float>(originX);
        p.y += static_cast<float>(originY);
        return p;
    };
    for (int i = 0; i + 2 < indexCount; i += 3)
        Triangle(target, b, place(vertices[indices[i]]), place(vertices[indices[i + 1]]), place(vertices[indices[i + 2]]),
                 texture ? &sampler : nullptr);
}

}  // namespace render
