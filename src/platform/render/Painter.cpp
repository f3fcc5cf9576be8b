/*
 * Paints shapes given as signed distance functions into a texture's pixels on the CPU. The sdf
 * builders return closures that hold their arguments by value, so they can be combined and kept
 * after the call. Fill and Glow both end in Cover, which samples the shape at pixel centres, turns
 * distance into coverage, applies the mask and blends the paint over what is there. One
 * process-wide switch, read at each Cover call, turns all this painting off.
 */
#include "platform/render/Painter.h"

#include <atomic>

#include <cmath>

namespace render {

using engine::Color;
using engine::Vector2;
namespace Mathf = engine::Mathf;

namespace sdf {

Distance Circle(Vector2 centre, float radius) {
    return [=](Vector2 p) { return Vector2::Distance(p, centre) - radius; };
}

Distance Ring(Vector2 centre, float innerRadius, float outerRadius) {
    // Distance to the middle circle, less half the band's width. For radii 8 and 10, a point 9
    // from the centre gives -1 and one at 12 gives 2.
    float mid = (innerRadius + outerRadius) / 2, half = (outerRadius - innerRadius) / 2;
    return [=](Vector2 p) { return std::fabs(Vector2::Distance(p, centre) - mid) - half; };
}

Distance RoundedRect(engine::Rect rect, float radius) {
    Vector2 c = rect.Center();
    // The box is shrunk by the radius and the result grown back by it, which rounds the corners.
    // For a 20 by 10 box with radius 2, half is (8, 3), and a point 10 right of the centre gives 2
    // - 2 = 0, on the edge.
    Vector2 half{rect.width / 2 - radius, rect.height / 2 - radius};
    return [=](Vector2 p) {
        float qx = std::fabs(p.x - c.x) - half.x, qy = std::fabs(p.y - c.y) - half.y;
        float outside = Vector2(std::max(qx, 0.f), std::max(qy, 0.f)).Magnitude();
        return outside + std::min(std::max(qx, qy), 0.f) - radius;
    };
}

Distance Segment(Vector2 a, Vector2 b, float halfWidth) {
    return [=](Vector2 p) {
        Vector2 ab = b - a, ap = p - a;
        // Clamping t to the ends gives round caps; the 1e-6 floor turns a segment of no length
        // into a disc.
        float t = Mathf::Clamp01(Vector2::Dot(ap, ab) / std::max(ab.SqrMagnitude(), 1e-6f));
        return Vector2::Distance(p, a + ab * t) - halfWidth;
    };
}

Distance Polygon(std::vector<Vector2> points) {
    return [pts = std::move(points)](Vector2 p) {
        float best = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            Vector2 a = pts[j], b = pts[i], ab = b - a, ap = p - a;
            float t = Mathf::Clamp01(Vector2::Dot(ap, ab) / std::max(ab.SqrMagnitude(), 1e-6f));
            best = std::min(best, Vector2::Distance(p, a + ab * t));
            // Even-odd crossing test, so either winding and concave outlines work. The first
            // condition holds only when a.y and b.y differ, which keeps the division valid. With
            // no points the loop is skipped and the result is far outside.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Distance Pie(Vector2 centre, float radius, float startDegrees, float sweepDegrees) {
    return [=](Vector2 p) {
        Vector2 d = p - centre;
        float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Measured from the start and wrapped, so a sector crossing the 180 degree seam of atan2
        // needs no special case.
        float from = Mathf::Repeat(angle - startDegrees, 360.f);
        float disc = d.Magnitude() - radius;
        if (from <= sweepDegrees) return disc;
        // Outside the sweep: the distance to the nearer edge ray.
        auto ray = [&](float degrees) {
            Vector2 dir{std::cos(degrees * Mathf::Deg2Rad), std::sin(degrees * Mathf::Deg2Rad)};
            float t = Mathf::Clamp(Vector2::Dot(d, dir), 0.f, radius);
            return Vector2::Distance(d, dir * t);
        };
        return std::max(disc, std::min(ray(startDegrees), ray(startDegrees + sweepDegrees)));
    };
}

Distance Intersect(Distance a, Distance b) {
    return [=](Vector2 p) { return std::max(a(p), b(p)); };
}
Distance Subtract(Distance a, Distance b) {
    // Negating b swaps its inside and outside, leaving what is in a but not in b.
    return [=](Vector2 p) { return std::max(a(p), -b(p)); };
}
Distance Union(Distance a, Distance b) {
    return [=](Vector2 p) { return std::min(a(p), b(p)); };
}

}  // namespace sdf

std::vector<Vector2> StarPoints(Vector2 centre, float outerRadius, float innerRadius, int points) {
    std::vector<Vector2> out;
    for (int i = 0; i < points * 2; ++i) {
        float r = i % 2 == 0 ? outerRadius : innerRadius;
        // Tips and notches alternate, starting at -90 degrees, which is up because y points down.
        // Five tips make ten points, 36 degrees apart.
        float a = (-90.f + 180.f * static_cast<float>(i) / static_cast<float>(points)) * Mathf::Deg2Rad;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return out;
}

namespace {
std::atomic<bool> painting{true};
}  // namespace

void Painter::SetEnabled(bool enabled) { painting = enabled; }

std::shared_ptr<Texture> PaintedLater(int width, int height, std::string name, std::function<void(Painter&)> paint) {
    // The texture keeps paint and calls it later, so anything it captures by reference must still
    // exist then.
    return std::make_shared<Texture>(width, height, std::move(name), [paint = std::move(paint)](Texture& texture) {
        Painter painter(texture);
        paint(painter);
    });
}
bool Painter::Enabled() { return painting; }

void Painter::Fill(const Distance& shape, Color color) {
    Fill(shape, [color](Vector2) { return color; });
}

void Painter::Fill(const Distance& shape, const Paint& paint) { Cover(shape, paint, 0); }

void Painter::Glow(const Distance& shape, Color color, float softness) {
    Cover(shape, [color](Vector2) { return color; }, softness);
}

void Painter::Cover(const Distance& shape, const Paint& paint, float softness) {
    if (!painting) return;
    auto& pixels = texture_.EditPixels();
    int w = texture_.Width(), h = texture_.Height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Vector2 p{x + 0.5f, y + 0.5f};
            float d = shape(p);
            // Coverage is one half on the outline. Without softness it falls from 1 to 0 over one
            // pixel; with softness 8 it falls from 4 pixels inside to 4 outside.
            float coverage = softness > 0 ? Mathf::Clamp01(0.5f - d / softness) : Mathf::Clamp01(0.5f - d);
            if (coverage <= 0) continue;
            if (mask_) coverage *= Mathf::Clamp01(0.5f - mask_(p));
            if (coverage <= 0) continue;
            Color src = paint(p);
            float sa = src.a * coverage;
            Color32& dst = pixels[static_cast<size_t>(y) * w + x];
            Color d0 = dst.ToColor();
            // Source-over blending with straight alpha, hence the division by outA. White at half
            // coverage over a blank pixel stays white with alpha 0.5; over opaque black it becomes
            // mid grey with alpha 1.
            float outA = sa + d0.a * (1 - sa);
            if (outA <= 0) continue;
            auto channel = [&](float s, float dc) { return (s * sa + dc * d0.a * (1 - sa)) / outA; };
            dst = Color32::From({channel(src.r, d0.r), channel(src.g, d0.g), channel(src.b, d0.b), outA});
        }
    }
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, Mathf::Clamp01(t)); }
// The target takes c's alpha, so only the colour changes.
Color Lighter(Color c, float amount) { return Mix(c, Color(1, 1, 1, c.a), amount); }
Color Darker(Color c, float amount) { return Mix(c, Color(0, 0, 0, c.a), amount); }

}  // namespace render
