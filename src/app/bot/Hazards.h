#pragma once
// What the bot sees of the field: the colliders that can end a run, each with its shape in its
// object's space and its motion, taken from how its object moved over the last frame and carried
// on unchanged (a turn about a fixed point, a slide, a pulse).

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/physics2d/Collider2D.h"

namespace app::bot {

// A collider's shape in its object's space.
struct HazardShape {
    enum class Kind { Circle, Box, Polygon };
    Kind kind = Kind::Circle;
    engine::Vector2 center;     // circle centre, box centre
    float radius = 0;           // circle
    engine::Vector2 halfSize;   // box
    std::vector<engine::Vector2> points;  // polygon outline
    struct Piece {                        // a convex part of the polygon, counter-clockwise
        std::vector<engine::Vector2> corners;
        engine::Vector2 lo, hi;           // its bounds
    };
    std::vector<Piece> pieces;
    engine::Vector2 boundsCenter;
    float boundsRadius = 0;

    static HazardShape Of(const engine::Collider2D& collider);
    // Whether a disc of `radius` at `point` (both in the shape's space) touches the shape.
    bool Touches(engine::Vector2 point, float radius) const;
};

// One frame of motion, as a similarity transform of the world (world after = motion x before).
engine::Affine2D MotionBetween(const engine::Affine2D& before, const engine::Affine2D& after);
// The point a turn (or a pulse) keeps in place; false for a slide or for no motion.
bool FixedPoint(const engine::Affine2D& motion, engine::Vector2& point);
// The same motion `share` times over (a fraction or several frames): the turn angle, the scale
// and the slide scale with it, about the same fixed point.
engine::Affine2D ScaleMotion(const engine::Affine2D& motion, float share);

}  // namespace app::bot
