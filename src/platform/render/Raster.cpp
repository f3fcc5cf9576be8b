#include "platform/render/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <optional>

namespace render {

namespace {

// x / 255 rounded, exact for 0 <= x <= 255 * 255.
inline int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// An interpolated channel, kept to 0..255 (not-a-number gives 0).
inline uint8_t Channel(float v) { return static_cast<uint8_t>(v > 0 ? (v < 255 ? v : 255.f) : 0.f); }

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

inline Premultiplied Premultiply(Color32 c) { return {Div255(c.r * c.a), Div255(c.g * c.a), Div255(c.b * c.a), c.a}; }

// Texture coordinates in 16.16 fixed point, kept far from overflow.
inline int Fixed(float texels) { return static_cast<int>(std::clamp(texels, -16384.f, 16384.f) * 65536.f); }

// Sampling of straight-alpha texels: the nearest one, or bilinear with the texels weighted by
// their alpha, so that clear texels around a picture leave no dark fringe. Coordinates are
// 16.16 fixed point in texels.
struct Sampler {
    const Color32* pixels = nullptr;
    int width = 0, height = 0;

    Premultiplied Nearest(int u, int v) const {
        int x = std::clamp(u >> 16, 0, width - 1), y = std::clamp(v >> 16, 0, height - 1);
        return Premultiply(pixels[static_cast<size_t>(y) * width + x]);
    }

    // Bilinear of four opaque texels, two channels at a time in 16-bit lanes.
    static Premultiplied Opaque(const Color32 (&t)[4], int fx, int fy) {
        constexpr uint32_t kLanes = 0x00ff00ffu;
        auto word = [](Color32 c) { return uint32_t{c.r} | uint32_t{c.b} << 16; };
        auto lerp = [](uint32_t a, uint32_t b, int f) {
            return ((a * static_cast<uint32_t>(256 - f) + b * static_cast<uint32_t>(f)) >> 8) & kLanes;
        };
        uint32_t rb = lerp(lerp(word(t[0]), word(t[1]), fx), lerp(word(t[2]), word(t[3]), fx), fy);
        uint32_t g = lerp(lerp(t[0].g, t[1].g, fx), lerp(t[2].g, t[3].g, fx), fy);
        return {static_cast<int>(rb & 0xff), static_cast<int>(g), static_cast<int>(rb >> 16), 255};
    }

    // True when the texels that filtering reads for every u in [uFirst, uLast] at v are the same
    // along each of their two rows, so that the filtered colour holds along the whole run.
    bool FlatAlong(int uFirst, int uLast, int v) const {
        auto column = [&](int u) { return std::clamp(u - 32768, 0, (width - 1) << 16) >> 16; };
        int xa = column(std::min(uFirst, uLast)), xb = std::min(width - 1, column(std::max(uFirst, uLast)) + 1);
        int y = std::clamp(v - 32768, 0, (height - 1) << 16) >> 16;
        for (int row : {y, std::min(height - 1, y + 1)}) {
            const Color32* texels = pixels + static_cast<size_t>(row) * width;
            for (int x = xa + 1; x <= xb; ++x)
                if (!(texels[x] == texels[xa])) return false;
        }
        return true;
    }

    Premultiplied Filtered(int u, int v) const {
        // Texel centres lie half a texel in; weights in 1/256.
        u = std::clamp(u - 32768, 0, (width - 1) << 16);
        v = std::clamp(v - 32768, 0, (height - 1) << 16);
        int x = u >> 16, y = v >> 16, fx = (u >> 8) & 255, fy = (v >> 8) & 255;
        int x1 = x + (x + 1 < width), y1 = y + (y + 1 < height);
        const Color32* row0 = pixels + static_cast<size_t>(y) * width;
        const Color32* row1 = pixels + static_cast<size_t>(y1) * width;
        const Color32 t[4] = {row0[x], row0[x1], row1[x], row1[x1]};
        if (t[0] == t[1] && t[0] == t[2] && t[0] == t[3]) return Premultiply(t[0]);  // inside a flat area
        if ((t[0].a | t[1].a | t[2].a | t[3].a) == 0) return {};
        if ((t[0].a & t[1].a & t[2].a & t[3].a) == 255) return Opaque(t, fx, fy);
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
    constexpr bool kTexel = F == Fill::TexelTinted || F == Fill::TexelShaded;
    uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
    float fx = static_cast<float>(x0) + 0.5f, fy = static_cast<float>(y) + 0.5f;
    auto at = [&](const Plane& q) { return q.base + q.dx * fx + q.dy * fy; };
    float cr = 0, cg = 0, cb = 0, ca = 0;
    if constexpr (shaded) cr = at(p.r), cg = at(p.g), cb = at(p.b), ca = at(p.a);
    int u = 0, v = 0, du = 0, dv = 0;
    if constexpr (F != Fill::Colour) u = Fixed(at(p.u)), v = Fixed(at(p.v)), du = Fixed(p.u.dx), dv = Fixed(p.v.dx);
    const bool plain = tint == Color32{};  // opaque white: the texel as it is
    if constexpr (F == Fill::FilteredTinted) {
        // A row of a picture that does not change along the row (the edge strip of a stretched
        // panel) takes one colour: sampled once, then laid over the run.
        const int count = x1 - x0;
        const long long last = u + static_cast<long long>(du) * (count - 1);
        if (dv == 0 && count >= 8 && std::llabs(last - u) <= (static_cast<long long>(count) << 15) &&
            texture->FlatAlong(u, static_cast<int>(last), v)) {
            Premultiplied texel = texture->Filtered(u, v);
            if (!plain) texel = Tint(texel, tint);
            if (!texel.a) return;
            if (texel.a >= 255) {
                std::fill(row + x0, row + x1, Over(t, 0, texel));
                return;
            }
            for (int x = x0; x < x1; ++x) row[x] = Over(t, row[x], texel);
            return;
        }
    }
    for (int x = x0; x < x1; ++x) {
        Color32 color = tint;
        if constexpr (shaded) color = {Channel(cr), Channel(cg), Channel(cb), Channel(ca)};
        if constexpr (F == Fill::Colour) {
            if (color.a) row[x] = Over(t, row[x], color);
        } else {
            Premultiplied texel = kTexel ? texture->Nearest(u, v) : texture->Filtered(u, v);
            if (texel.a) {
                if (shaded || !plain) texel = Tint(texel, color);
                if (texel.a) row[x] = Over(t, row[x], texel);
            }
        }
        if constexpr (shaded) cr += p.r.dx, cg += p.g.dx, cb += p.b.dx, ca += p.a.dx;
        if constexpr (F != Fill::Colour) u += du, v += dv;
    }
}

// Sets `count` pixels to one value (with the C library's wide-character fill, which is as
// wide as a pixel here and much faster than a plain loop).
inline void Fill32(uint32_t* pixels, int count, uint32_t value) {
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    if (count > 0) std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(value), static_cast<size_t>(count));
}

// One colour over a run of pixels, two bytes of a pixel at a time: whatever the byte order,
// every colour byte is blended the same way (rounded like Div255), then made opaque.
void BlendRun(const PixelTarget& t, uint32_t* pixels, int count, Color32 color) {
    const uint32_t a = color.a, ia = 255 - a, src = t.Pack(color);
    const uint32_t srcLow = (src & 0x00ff00ffu) * a, srcHigh = ((src >> 8) & 0x00ff00ffu) * a;
    auto lanes = [](uint32_t x) {
        x += 0x00800080u;
        return ((x + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    };
    for (int i = 0; i < count; ++i) {
        uint32_t d = pixels[i];
        uint32_t low = lanes((d & 0x00ff00ffu) * ia + srcLow), high = lanes(((d >> 8) & 0x00ff00ffu) * ia + srcHigh);
        pixels[i] = low | high << 8 | t.opaque;
    }
}

void DrawFlat(const PixelTarget& t, const Bounds& b, const Vertex* const sorted[3], Color32 color) {
    uint32_t packed = t.Pack(color);
    ForEachSpan(sorted, b, [&](int y, int x0, int x1) {
        uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitch + x0;
        if (color.a == 255) Fill32(row, x1 - x0, packed);
        else BlendRun(t, row, x1 - x0, color);
    });
}

// The one texel that a triangle's texture coordinates (and the filter's reach around them)
// see, when they see only one; looked for only where that costs far less than the drawing.
std::optional<Color32> FlatTexel(const Sampler& texture, std::array<const Vertex*, 3> v, float pixels) {
    float u0 = std::min({v[0]->u, v[1]->u, v[2]->u}), u1 = std::max({v[0]->u, v[1]->u, v[2]->u});
    float v0 = std::min({v[0]->v, v[1]->v, v[2]->v}), v1 = std::max({v[0]->v, v[1]->v, v[2]->v});
    auto texel = [](float t, int size) { return std::clamp(static_cast<int>(std::floor(t * static_cast<float>(size))), 0, size - 1); };
    int x0 = std::max(0, texel(u0, texture.width) - 1), x1 = std::min(texture.width - 1, texel(u1, texture.width) + 1);
    int y0 = std::max(0, texel(v0, texture.height) - 1), y1 = std::min(texture.height - 1, texel(v1, texture.height) + 1);
    float count = static_cast<float>(x1 - x0 + 1) * static_cast<float>(y1 - y0 + 1);
    if (count * 4 > pixels || count > 4096) return std::nullopt;
    const Color32 first = texture.pixels[static_cast<size_t>(y0) * texture.width + x0];
    for (int y = y0; y <= y1; ++y) {
        const Color32* row = texture.pixels + static_cast<size_t>(y) * texture.width;
        for (int x = x0; x <= x1; ++x)
            if (!(row[x] == first) && (row[x].a | first.a)) return std::nullopt;
    }
    return first;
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
        if (a.color.a) DrawFlat(t, b, v, a.color);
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
    // A flat part of a picture (the middle of a stretched panel) is a plain fill.
    if (uniform) {
        if (auto flat = FlatTexel(*texture, {v[0], v[1], v[2]}, std::fabs(s.area) / 2)) {
            Color32 c = {static_cast<uint8_t>(Div255(flat->r * a.color.r)), static_cast<uint8_t>(Div255(flat->g * a.color.g)),
                         static_cast<uint8_t>(Div255(flat->b * a.color.b)), static_cast<uint8_t>(Div255(flat->a * a.color.a))};
            if (c.a) DrawFlat(t, b, v, c);
            return;
        }
    }
    // A picture drawn unturned at its own size, or stretched by no more than a glyph's size step
    // (1/32), needs no filtering: each pixel takes one texel.
    auto near = [](float d, float one) { return std::fabs(std::fabs(d) - one) <= 1.f / 30; };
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
        Fill32(row + x0, x1 - x0, packed);
    }
}

void CopyPixels(const PixelTarget& target, int x, int y, ClipRect clip, const Texture& texture) {
    if (!texture.HasPixels()) return;
    int x0 = std::max({0, clip.x, x}), y0 = std::max({0, clip.y, y});
    int x1 = std::min({target.width, clip.x + clip.width, x + texture.Width()});
    int y1 = std::min({target.height, clip.y + clip.height, y + texture.Height()});
    const Color32* pixels = texture.Pixels().data();
    for (int row = y0; row < y1; ++row) {
        const Color32* from = pixels + static_cast<size_t>(row - y) * texture.Width() + (x0 - x);
        uint32_t* to = target.pixels + static_cast<size_t>(row) * target.pitch;
        for (int column = x0; column < x1; ++column) to[column] = target.Pack(*from++);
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
    // Rows that a triangle may cover, in the list's coordinates (a band of the target sees few).
    const float top = static_cast<float>(b.y0 - originY), bottom = static_cast<float>(b.y1 - originY);
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const Vertex &p0 = vertices[indices[i]], &p1 = vertices[indices[i + 1]], &p2 = vertices[indices[i + 2]];
        if ((p0.y < top && p1.y < top && p2.y < top) || (p0.y > bottom && p1.y > bottom && p2.y > bottom)) continue;
        Triangle(target, b, place(p0), place(p1), place(p2), texture ? &sampler : nullptr);
    }
}

}  // namespace render
