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

// Texture coordinates in 16.16 fixed point, kept far from overflow.
inline int Fixed(float texels) { return static_cast<int>(std::clamp(texels, -16384.f, 16384.f) * 65536.f); }

// Two bytes of a word (the first and third) as 16-bit lanes.
constexpr uint32_t kLanes = 0x00ff00ffu;

// Each lane (at most 255 * 255) divided by 255, rounded like Div255.
inline uint32_t Lanes255(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Where the target keeps each byte of a pixel: red, green and blue at their shifts, and the
// fourth byte (set to `opaque`'s bits) where premultiplied texels keep their alpha.
struct Layout {
    std::array<int, 4> shifts;
    uint32_t colour, opaque;

    explicit Layout(const PixelTarget& t)
        : shifts{t.rShift, t.gShift, t.bShift, 48 - t.rShift - t.gShift - t.bShift},
          colour(0xffu << t.rShift | 0xffu << t.gShift | 0xffu << t.bShift), opaque(t.opaque) {}
    uint32_t Alpha(uint32_t word) const { return word >> shifts[3] & 255; }
    uint32_t Pixel(uint32_t lo, uint32_t hi) const { return ((lo | hi << 8) & colour) | opaque; }
};

// Straight-alpha `packed` (a pixel of the target, whose alpha is `a`) over the opaque pixel `dst`.
inline uint32_t Blend(const Layout& l, uint32_t dst, uint32_t packed, uint32_t a) {
    const uint32_t ia = 255 - a;
    return l.Pixel(Lanes255((dst & kLanes) * ia + (packed & kLanes) * a), Lanes255((dst >> 8 & kLanes) * ia + (packed >> 8 & kLanes) * a));
}

// The premultiplied word `src` over the opaque pixel `dst`. Its colour bytes never exceed its
// alpha, so no lane overflows.
inline uint32_t Over(const Layout& l, uint32_t dst, uint32_t src) {
    const uint32_t a = l.Alpha(src);
    if (a == 255) return (src & l.colour) | l.opaque;
    const uint32_t ia = 255 - a;
    return l.Pixel(Lanes255((dst & kLanes) * ia) + (src & kLanes), Lanes255((dst >> 8 & kLanes) * ia) + (src >> 8 & kLanes));
}

// A straight-alpha tint as a factor (0..255) for each byte of a premultiplied word: the colour
// times its alpha for the colour bytes, the alpha for the alpha byte.
struct Tint {
    uint32_t k[4];
    Tint(Color32 c, const Layout& l) {
        const int channel[4] = {Div255(c.r * c.a), Div255(c.g * c.a), Div255(c.b * c.a), c.a};
        for (int i = 0; i < 4; ++i) k[l.shifts[i] / 8] = static_cast<uint32_t>(channel[i]);
    }
    uint32_t Of(uint32_t w) const {
        const uint32_t lo = (w & 255) * k[0] | (w >> 16 & 255) * k[2] << 16;
        const uint32_t hi = (w >> 8 & 255) * k[1] | (w >> 24) * k[3] << 16;
        return Lanes255(lo) | Lanes255(hi) << 8;
    }
};

// Sampling of premultiplied texels: the nearest one, or bilinear (which, premultiplied, weights
// the texels by their alpha, so that clear texels around a picture leave no dark fringe).
// Coordinates are 16.16 fixed point in texels.
struct Sampler {
    const Color32* pixels = nullptr;  // straight, for the checks of flat parts
    const uint32_t* words = nullptr;  // premultiplied, in the target's layout
    int width = 0, height = 0;

    uint32_t Nearest(int u, int v) const { return NearestRow(v).Nearest(u); }

    // True when the texels that filtering reads for every u in [uFirst, uLast] at v are the same
    // along each of their two rows, so that the filtered colour holds along the whole run.
    bool FlatAlong(int uFirst, int uLast, int v) const {
        auto column = [&](int u) { return std::clamp(u - 32768, 0, (width - 1) << 16) >> 16; };
        int xa = column(std::min(uFirst, uLast)), xb = std::min(width - 1, column(std::max(uFirst, uLast)) + 1);
        int y = std::clamp(v - 32768, 0, (height - 1) << 16) >> 16;
        for (int row : {y, std::min(height - 1, y + 1)}) {
            const uint32_t* texels = words + static_cast<size_t>(row) * width;
            for (int x = xa + 1; x <= xb; ++x)
                if (texels[x] != texels[xa]) return false;
        }
        return true;
    }

    // The texels that filtering reads along the row at v.
    struct Row {
        const uint32_t *row0, *row1;
        uint32_t fy;
        int width;

        uint32_t Filtered(int u) const {
            // Texel centres lie half a texel in; weights in 1/256.
            u = std::clamp(u - 32768, 0, (width - 1) << 16);
            const int x = u >> 16, x1 = x + (x + 1 < width);
            const uint32_t fx = static_cast<uint32_t>(u >> 8) & 255;
            const uint32_t t0 = row0[x], t1 = row0[x1], t2 = row1[x], t3 = row1[x1];
            if (t0 == t1 && t0 == t2 && t0 == t3) return t0;  // inside a flat area
            auto lerp = [](uint32_t a, uint32_t b, uint32_t f) { return ((a * (256 - f) + b * f) >> 8) & kLanes; };
            const uint32_t lo = lerp(lerp(t0 & kLanes, t1 & kLanes, fx), lerp(t2 & kLanes, t3 & kLanes, fx), fy);
            const uint32_t hi = lerp(lerp(t0 >> 8 & kLanes, t1 >> 8 & kLanes, fx), lerp(t2 >> 8 & kLanes, t3 >> 8 & kLanes, fx), fy);
            return lo | hi << 8;
        }
        uint32_t Nearest(int u) const { return row0[std::clamp(u >> 16, 0, width - 1)]; }
    };
    Row FilteredRow(int v) const {
        v = std::clamp(v - 32768, 0, (height - 1) << 16);
        const uint32_t* row0 = words + static_cast<size_t>(v >> 16) * width;
        return {row0, (v >> 16) + 1 < height ? row0 + width : row0, static_cast<uint32_t>(v >> 8) & 255, width};
    }
    Row NearestRow(int v) const {
        const uint32_t* row = words + static_cast<size_t>(std::clamp(v >> 16, 0, height - 1)) * width;
        return {row, row, 0, width};
    }
    uint32_t Filtered(int u, int v) const { return FilteredRow(v).Filtered(u); }
};

struct Bounds {
    int x0, y0, x1, y1;  // pixels [x0, x1) x [y0, y1)
};

// Calls span(y, xBegin, xEnd) for each row of pixels whose centres the triangle covers.
template <class Span>
void ForEachSpan(const Vertex* const sorted[3], const Bounds& b, Span&& span) {
    const Vertex &top = *sorted[0], &mid = *sorted[1], &bottom = *sorted[2];
    Edge longEdge(top, bottom), upper(top, mid), lower(mid, bottom);
    // The first pixel whose centre lies at or past the edge, kept to [lo - 1, hi + 1] (not a
    // number gives lo - 1); the ceiling of a value that small is its truncation, or one more.
    auto pixel = [](float edge, int lo, int hi) {
        const float low = static_cast<float>(lo - 1), high = static_cast<float>(hi + 1);
        const float at = (edge > low ? (edge < high ? edge : high) : low) - 0.5f;
        const int whole = static_cast<int>(at);
        return whole + (static_cast<float>(whole) < at);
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

// How a span's pixels get their colour: shaded (colour interpolated), one colour whose alpha
// alone is interpolated (a feathered rim), or textured with one texel each or filtered, tinted
// by one colour or shaded.
enum class Fill { Colour, Alpha, TexelTinted, TexelShaded, FilteredTinted, FilteredShaded };

// What a triangle's spans draw with.
struct Brush {
    Layout layout;
    Planes planes;
    const Sampler* texture;
    Tint tint;            // the vertices' one colour, for texels
    bool plain;           // that colour is opaque white: texels as they are
    uint32_t packed;      // that colour as a pixel of the target
};

template <Fill F>
void Span(const PixelTarget& t, const Brush& brush, int y, int x0, int x1) {
    constexpr bool shaded = F == Fill::Colour || F == Fill::TexelShaded || F == Fill::FilteredShaded;
    constexpr bool textured = F != Fill::Colour && F != Fill::Alpha;
    constexpr bool kTexel = F == Fill::TexelTinted || F == Fill::TexelShaded;
    const Layout& l = brush.layout;
    const Planes& p = brush.planes;
    const Sampler* texture = brush.texture;
    uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
    float fx = static_cast<float>(x0) + 0.5f, fy = static_cast<float>(y) + 0.5f;
    auto at = [&](const Plane& q) { return q.base + q.dx * fx + q.dy * fy; };
    float cr = 0, cg = 0, cb = 0, ca = 0;
    if constexpr (shaded) cr = at(p.r), cg = at(p.g), cb = at(p.b);
    if constexpr (shaded || F == Fill::Alpha) ca = at(p.a);
    int u = 0, v = 0, du = 0, dv = 0;
    if constexpr (textured) u = Fixed(at(p.u)), v = Fixed(at(p.v)), du = Fixed(p.u.dx), dv = Fixed(p.v.dx);
    if constexpr (F == Fill::FilteredTinted) {
        // A row of a picture that does not change along the row (the edge strip of a stretched
        // panel) takes one colour: sampled once, then laid over the run.
        const int count = x1 - x0;
        const long long last = u + static_cast<long long>(du) * (count - 1);
        if (dv == 0 && count >= 8 && std::llabs(last - u) <= (static_cast<long long>(count) << 15) &&
            texture->FlatAlong(u, static_cast<int>(last), v)) {
            uint32_t texel = texture->Filtered(u, v);
            if (!brush.plain) texel = brush.tint.Of(texel);
            if (!texel) return;
            if (l.Alpha(texel) == 255) {
                std::fill(row + x0, row + x1, Over(l, 0, texel));
                return;
            }
            for (int x = x0; x < x1; ++x) row[x] = Over(l, row[x], texel);
            return;
        }
    }
    // Texels are sampled by sample(u, v).
    auto run = [&](auto sample) {
        for (int x = x0; x < x1; ++x) {
            if constexpr (F == Fill::Colour) {
                const Color32 color{Channel(cr), Channel(cg), Channel(cb), Channel(ca)};
                if (color.a) row[x] = Blend(l, row[x], t.Pack(color), color.a);
            } else if constexpr (F == Fill::Alpha) {
                const uint32_t a = Channel(ca);
                if (a) row[x] = Blend(l, row[x], brush.packed, a);
            } else {
                uint32_t texel = sample(u, v);
                if (texel) {
                    if constexpr (shaded) texel = Tint({Channel(cr), Channel(cg), Channel(cb), Channel(ca)}, l).Of(texel);
                    else if (!brush.plain) texel = brush.tint.Of(texel);
                    if (texel) row[x] = Over(l, row[x], texel);
                }
            }
            if constexpr (shaded) cr += p.r.dx, cg += p.g.dx, cb += p.b.dx;
            if constexpr (shaded || F == Fill::Alpha) ca += p.a.dx;
            if constexpr (textured) u += du, v += dv;
        }
    };
    if constexpr (!textured) {
        run([](int, int) { return 0u; });
    } else if (dv != 0) {
        run([texture](int su, int sv) { return kTexel ? texture->Nearest(su, sv) : texture->Filtered(su, sv); });
    } else {
        // An unturned span reads one or two rows of texels throughout.
        const Sampler::Row texels = kTexel ? texture->NearestRow(v) : texture->FilteredRow(v);
        run([&texels](int su, int) { return kTexel ? texels.Nearest(su) : texels.Filtered(su); });
    }
}

// Sets `count` pixels to one value (with the C library's wide-character fill, which is as
// wide as a pixel here and much faster than a plain loop).
inline void Fill32(uint32_t* pixels, int count, uint32_t value) {
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    if (count > 0) std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(value), static_cast<size_t>(count));
}

void DrawFlat(const PixelTarget& t, const Layout& l, const Bounds& b, const Vertex* const sorted[3], Color32 color) {
    const uint32_t packed = t.Pack(color), a = color.a;
    ForEachSpan(sorted, b, [&](int y, int x0, int x1) {
        uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
        if (a == 255) Fill32(row + x0, x1 - x0, packed);
        else
            for (int x = x0; x < x1; ++x) row[x] = Blend(l, row[x], packed, a);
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

void Triangle(const PixelTarget& t, const Layout& l, const Bounds& b, const Vertex& a, const Vertex& bv, const Vertex& c,
              const Sampler* texture) {
    const Vertex* v[3] = {&a, &bv, &c};
    for (const Vertex* p : v)
        if (!std::isfinite(p->x) || !std::isfinite(p->y)) return;
    std::sort(v, v + 3, [](const Vertex* l, const Vertex* r) { return l->y < r->y || (l->y == r->y && l->x < r->x); });
    Setup s{{v[0], v[1], v[2]}, (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y)};
    if (std::fabs(s.area) < 1e-6f) return;
    const bool uniform = a.color == bv.color && a.color == c.color;

    if (!texture && uniform) {
        if (a.color.a) DrawFlat(t, l, b, v, a.color);
        return;
    }

    Brush brush{l, {}, texture, Tint(a.color, l), a.color == Color32{}, t.Pack(a.color)};
    Planes& planes = brush.planes;
    planes.a = s.Of(v[0]->color.a, v[1]->color.a, v[2]->color.a);
    auto sameColour = [](const Vertex& p, const Vertex& q) { return p.color.r == q.color.r && p.color.g == q.color.g && p.color.b == q.color.b; };
    const bool oneColour = sameColour(a, bv) && sameColour(a, c);
    if (!oneColour || texture) {
        planes.r = s.Of(v[0]->color.r, v[1]->color.r, v[2]->color.r);
        planes.g = s.Of(v[0]->color.g, v[1]->color.g, v[2]->color.g);
        planes.b = s.Of(v[0]->color.b, v[1]->color.b, v[2]->color.b);
    }
    if (!texture) {
        if (oneColour) ForEachSpan(v, b, [&](int y, int x0, int x1) { Span<Fill::Alpha>(t, brush, y, x0, x1); });
        else ForEachSpan(v, b, [&](int y, int x0, int x1) { Span<Fill::Colour>(t, brush, y, x0, x1); });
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
            if (c.a) DrawFlat(t, l, b, v, c);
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
            case Fill::TexelTinted: Span<Fill::TexelTinted>(t, brush, y, x0, x1); break;
            case Fill::TexelShaded: Span<Fill::TexelShaded>(t, brush, y, x0, x1); break;
            case Fill::FilteredTinted: Span<Fill::FilteredTinted>(t, brush, y, x0, x1); break;
            default: Span<Fill::FilteredShaded>(t, brush, y, x0, x1); break;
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
    const Layout layout(target);
    Sampler sampler;
    if (texture) {
        if (texture->Width() <= 0 || texture->Height() <= 0 || !texture->HasPixels()) return;  // all clear
        sampler = {texture->Pixels().data(), texture->PremultipliedWords(layout.shifts), texture->Width(), texture->Height()};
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
        Triangle(target, layout, b, place(p0), place(p1), place(p2), texture ? &sampler : nullptr);
    }
}

}  // namespace render
