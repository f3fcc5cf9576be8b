#pragma once
// Draws anti-aliased shapes into a texture, for the art made in code. Shapes are signed
// distance functions (negative inside); a pixel is covered by how far its centre lies inside.
// Coordinates are texture pixels, x to the right and y down.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace render {

using Distance = std::function<float(engine::Vector2)>;
using Paint = std::function<engine::Color(engine::Vector2)>;

namespace sdf {
Distance Circle(engine::Vector2 centre, float radius);
Distance Ring(engine::Vector2 centre, float innerRadius, float outerRadius);
Distance RoundedRect(engine::Rect rect, float radius);
Distance Segment(engine::Vector2 a, engine::Vector2 b, float halfWidth);
Distance Polygon(std::vector<engine::Vector2> points);
// A sector of a disc from `startDegrees` turning `sweepDegrees` (clockwise on the screen).
Distance Pie(engine::Vector2 centre, float radius, float startDegrees, float sweepDegrees);
Distance Intersect(Distance a, Distance b);
Distance Subtract(Distance a, Distance b);
Distance Union(Distance a, Distance b);
}  // namespace sdf

// Points of a star with `points` tips, the first pointing up.
std::vector<engine::Vector2> StarPoints(engine::Vector2 centre, float outerRadius, float innerRadius, int points = 5);

class Painter {
public:
    explicit Painter(Texture& texture) : texture_(texture) {}

    // Off where no picture is ever shown (a headless run without a screenshot): painting leaves
    // textures blank, so the art keeps its sizes and costs nothing to make. On by default.
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // Only the inside of `mask` is painted until the mask is cleared.
    void SetMask(Distance mask) { mask_ = std::move(mask); }
    void ClearMask() { mask_ = nullptr; }

    void Fill(const Distance& shape, engine::Color color);
    void Fill(const Distance& shape, const Paint& paint);
    // A soft shadow or glow: the shape blurred by `softness` pixels.
    void Glow(const Distance& shape, engine::Color color, float softness);

private:
    void Cover(const Distance& shape, const Paint& paint, float softness);

    Texture& texture_;
    Distance mask_;
};

// A texture that `paint` paints with a Painter on its first use (see Texture).
std::shared_ptr<Texture> PaintedLater(int width, int height, std::string name, std::function<void(Painter&)> paint);

// Colour ramps for shading.
engine::Color Mix(engine::Color a, engine::Color b, float t);
engine::Color Lighter(engine::Color c, float amount);
engine::Color Darker(engine::Color c, float amount);

}  // namespace render
