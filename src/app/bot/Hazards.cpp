/*
 * Tests a disc against collider shapes and works out motion for the look ahead. HazardShape::Of
 * copies a collider's geometry once into its object's own space, so moving the object never
 * changes it; the caller brings the disc's centre and radius into that space before Touches. The
 * motion functions take two poses to one transform and rescale it about its fixed point, so a
 * share of a turn stays on the same arc.
 */
#include "app/bot/Hazards.h"

#include <algorithm>
#include <cmath>

#include "platform/physics2d/Shapes.h"

namespace app::bot {

using engine::Affine2D;
using engine::Vector2;

namespace {
float SqrDistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float length2 = ab.SqrMagnitude();
    // Clamping keeps the nearest point between the ends; a zero-length edge takes t = 0 and
    // measures to a.
    const float t = length2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / length2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).SqrMagnitude();
}

// Whether a disc touches a convex piece.
bool TouchesPiece(const HazardShape::Piece& piece, Vector2 p, float r) {
    if (p.x < piece.lo.x - r || p.x > piece.hi.x + r || p.y < piece.lo.y - r || p.y > piece.hi.y + r) return false;
    const auto& c = piece.corners;
    bool inside = true;
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        const Vector2 edge = c[i] - c[j], to = p - c[j];
        // Corners run counter-clockwise, so a negative cross product puts p outside this edge. The
        // loop goes on, since the disc may still reach an edge.
        if (edge.x * to.y - edge.y * to.x < 0) inside = false;
        if (SqrDistanceToSegment(p, c[j], c[i]) <= r * r) return true;
    }
    return inside;
}
}  // namespace

HazardShape HazardShape::Of(const engine::Collider2D& collider) {
    HazardShape s;
    const Vector2 offset = collider.Offset();
    if (auto* circle = dynamic_cast<const engine::CircleCollider2D*>(&collider)) {
        s.kind = Kind::Circle;
        s.center = offset;
        s.radius = circle->Radius();
        s.boundsCenter = offset;
        s.boundsRadius = s.radius;
    } else if (auto* box = dynamic_cast<const engine::BoxCollider2D*>(&collider)) {
        s.kind = Kind::Box;
        s.center = offset;
        s.halfSize = box->Size() / 2;
        s.boundsCenter = offset;
        s.boundsRadius = s.halfSize.Magnitude();
    } else if (auto* polygon = dynamic_cast<const engine::PolygonCollider2D*>(&collider)) {
        s.kind = Kind::Polygon;
        for (Vector2 p : polygon->Points()) s.points.push_back(p + offset);
        Vector2 lo = s.points.empty() ? Vector2{} : s.points[0], hi = lo;
        for (Vector2 p : s.points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        s.boundsCenter = (lo + hi) / 2;
        s.boundsRadius = ((hi - lo) / 2).Magnitude();
        // Concave outlines are split because the inside test in TouchesPiece holds only for convex
        // corners.
        for (auto& corners : engine::physics2d::ConvexPieces(s.points)) {
            Piece piece{corners, corners[0], corners[0]};
            for (Vector2 p : corners) {
                piece.lo = {std::min(piece.lo.x, p.x), std::min(piece.lo.y, p.y)};
                piece.hi = {std::max(piece.hi.x, p.x), std::max(piece.hi.y, p.y)};
            }
            s.pieces.push_back(std::move(piece));
        }
    }
    return s;
}

bool HazardShape::Touches(Vector2 point, float r) const {
    if ((point - boundsCenter).SqrMagnitude() > (boundsRadius + r) * (boundsRadius + r)) return false;
    switch (kind) {
        case Kind::Circle:
            return (point - center).SqrMagnitude() <= (radius + r) * (radius + r);
        case Kind::Box: {
            // The gap to the box on each axis, zero within its extent: half size (1, 1) and a
            // point at (4, 5) give (3, 4), touched from r = 5.
            const Vector2 d{std::max(std::fabs(point.x - center.x) - halfSize.x, 0.f),
                            std::max(std::fabs(point.y - center.y) - halfSize.y, 0.f)};
            return d.SqrMagnitude() <= r * r;
        }
        case Kind::Polygon:
            return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& piece) { return TouchesPiece(piece, point, r); });
    }
    return false;
}

Affine2D MotionBetween(const Affine2D& before, const Affine2D& after) { return after * before.Inverse(); }

bool FixedPoint(const Affine2D& m, Vector2& point) {
    // (I - L) p = t, for the linear part L and the translation t of the motion.
    const float ia = 1 - m.a, ib = -m.b, ic = -m.c, id = 1 - m.d;
    // Near zero when the linear part is almost the identity, and point is then left unset. A
    // quarter turn with translation (2, 0) gives det 2 and the point (1, 1).
    const float det = ia * id - ib * ic;
    if (std::fabs(det) < 1e-6f) return false;
    point = {(id * m.tx - ic * m.ty) / det, (-ib * m.tx + ia * m.ty) / det};
    return true;
}

Affine2D ScaleMotion(const Affine2D& m, float share) {
    const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    const float angle = std::atan2(m.b, m.a);
    const bool pulses = scale > 1e-6f && std::fabs(scale - 1) > 1e-5f;
    // Scale compounds, so it takes a power where the angle takes a product: 1.21 at share 0.5
    // gives 1.1. A negative share runs the motion backwards.
    const float s = pulses ? std::pow(scale, share) : 1.f, turn = angle * share;
    Affine2D out{s * std::cos(turn), s * std::sin(turn), -s * std::sin(turn), s * std::cos(turn), 0, 0};
    Vector2 p;
    if (!FixedPoint(m, p)) {  // a slide
        out.tx = m.tx * share;
        out.ty = m.ty * share;
        return out;
    }
    // Solves out(p) = p for the translation, which keeps the fixed point in place.
    const Vector2 moved = out.ApplyVector(p);
    out.tx = p.x - moved.x;
    out.ty = p.y - moved.y;
    return out;
}

}  // namespace app::bot
