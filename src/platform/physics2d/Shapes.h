#pragma once
// Shape helpers of the 2D physics: outlines of colliders, their convex pieces and Box2D shapes.

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// A collider's shape in its object's space: a circle, or convex pieces of at most 8 corners.
struct ColliderOutline {
    bool circle = false;
    Vector2 center{};
    float radius = 0;
    std::vector<std::vector<Vector2>> pieces;
};

namespace physics2d {

// Convex pieces of at most b2_maxPolygonVertices corners that cover a simple polygon given in
// either winding; an outline that crosses itself is covered by its convex hull. Empty when the
// outline has no area.
std::vector<std::vector<Vector2>> ConvexPieces(const std::vector<Vector2>& outline);

// A Box2D polygon of a convex outline in either winding, with no skin. False if it has no area.
bool MakeConvexShape(const std::vector<Vector2>& corners, b2PolygonShape& out);

}  // namespace physics2d
}  // namespace engine
