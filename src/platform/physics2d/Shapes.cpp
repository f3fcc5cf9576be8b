/*
 * Turns a collider's outline into convex polygons small enough for Box2D and fills Box2D shapes
 * from such polygons. ConvexPieces tidies the outline with Clean first, and the later steps rely
 * on the result: at least three corners, counter-clockwise, with no repeated neighbours. A convex
 * outline is only split by size. A concave one is cut into triangles that are merged while they
 * stay convex, and one that crosses itself falls back to its hull. MakeConvexShape runs Clean
 * again, so either winding will do there too.
 */
#include "platform/physics2d/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::physics2d {

namespace {

constexpr float kWeld = 1e-5f;  // corners closer than this are one corner
constexpr int kMaxCorners = b2_maxPolygonVertices;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Positive when the path a, b, c bends left at b, negative when it bends right, zero when it runs
// straight: (0,0), (1,0), (1,1) gives 1.
float Turn(Vector2 a, Vector2 b, Vector2 c) { return Cross(b - a, c - b); }

// Half the sum of the cross products around the ring, so the sign tells the winding: a
// counter-clockwise unit square gives 1, its reverse -1.
float SignedArea(const std::vector<Vector2>& p) {
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) area += Cross(p[i], p[(i + 1) % p.size()]);
    return area / 2;
}

// Drops repeated corners and corners on a straight line; counter-clockwise.
std::vector<Vector2> Clean(const std::vector<Vector2>& outline) {
    std::vector<Vector2> p;
    for (Vector2 v : outline)
        if (p.empty() || Vector2::Distance(p.back(), v) > kWeld) p.push_back(v);
    while (p.size() > 1 && Vector2::Distance(p.front(), p.back()) <= kWeld) p.pop_back();
    // Repeats until a pass removes nothing, because taking a corner out changes the angles at its
    // neighbours, and the erase makes the inner loop step over the corner that slides into slot i.
    for (bool removed = true; removed && p.size() >= 3;) {
        removed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            Vector2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            // Measured against both edge lengths, the turn is the sine of the angle at b, so the
            // limit does not depend on the size of the outline.
            float scale = std::max(Vector2::Distance(a, b) * Vector2::Distance(b, c), 1e-12f);
            if (std::fabs(Turn(a, b, c)) <= 1e-6f * scale) {
                p.erase(p.begin() + static_cast<long>(i));
                removed = true;
            }
        }
    }
    if (p.size() < 3) return {};
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    return p;
}

// Expects counter-clockwise corners; a straight corner, with a turn of zero, still passes.
bool IsConvex(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Turn(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0) return false;
    return true;
}

bool Within(Vector2 a, Vector2 b, Vector2 q) {  // q on the line through a and b: between them
    return std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= q.y &&
           q.y <= std::max(a.y, b.y);
}

bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = Turn(c, d, a), d2 = Turn(c, d, b), d3 = Turn(a, b, c), d4 = Turn(a, b, d);
    // A proper crossing: each segment's ends lie strictly on opposite sides of the other. The
    // tests after it catch an end that lies exactly on the other segment.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && Within(c, d, a)) || (d2 == 0 && Within(c, d, b)) || (d3 == 0 && Within(a, b, c)) ||
           (d4 == 0 && Within(a, b, d));
}

// True when two edges that are not neighbours cross or touch.
bool CrossesItself(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

bool InTriangle(Vector2 q, Vector2 a, Vector2 b, Vector2 c) {
    // Points on an edge count as inside, so a corner that merely touches a candidate ear blocks
    // it.
    return Turn(a, b, q) >= 0 && Turn(b, c, q) >= 0 && Turn(c, a, q) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon; false when it finds no ear (it crosses itself).
bool Triangulate(const std::vector<Vector2>& p, std::vector<std::vector<int>>& triangles) {
    std::vector<int> left(p.size());
    for (size_t i = 0; i < p.size(); ++i) left[i] = static_cast<int>(i);
    while (left.size() > 3) {
        const size_t n = left.size();
        bool clipped = false;
        for (size_t k = 0; k < n && !clipped; ++k) {
            const int i0 = left[(k + n - 1) % n], i1 = left[k], i2 = left[(k + 1) % n];
            if (Turn(p[i0], p[i1], p[i2]) <= 0) continue;
            bool ear = true;
            for (int m : left) {
                if (m == i0 || m == i1 || m == i2) continue;
                // A corner at the same place as one of the ear's own would otherwise block it,
                // since InTriangle includes the edges.
                if (p[m] == p[i0] || p[m] == p[i1] || p[m] == p[i2]) continue;
                if (InTriangle(p[m], p[i0], p[i1], p[i2])) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            triangles.push_back({i0, i1, i2});
            left.erase(left.begin() + static_cast<long>(k));
            clipped = true;
        }
        // The ears cut so far stay in `triangles`, so the caller has to ignore it on false.
        if (!clipped) return false;
    }
    // The last three corners are a triangle themselves, so n corners give n - 2 triangles.
    triangles.push_back(left);
    return true;
}

// Joins two pieces across the edge they share, or returns an empty list.
std::vector<int> JoinAcrossEdge(const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        const int u = a[i], v = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j) {
            // Both pieces run counter-clockwise, so the shared edge goes u to v in one and v to u
            // in the other. Pieces 0 1 2 and 0 2 3 share the edge 2 to 0 and join to 0 1 2 3.
            if (b[j] != v || b[(j + 1) % b.size()] != u) continue;
            std::vector<int> joined;
            for (size_t s = 1; s <= a.size(); ++s) joined.push_back(a[(i + s) % a.size()]);  // v ... u
            for (size_t s = 2; s < b.size(); ++s) joined.push_back(b[(j + s) % b.size()]);   // after u, before v
            return joined;
        }
    }
    return {};
}

std::vector<Vector2> Corners(const std::vector<Vector2>& p, const std::vector<int>& piece) {
    std::vector<Vector2> out;
    for (int i : piece) out.push_back(p[i]);
    return out;
}

// Merges neighbouring pieces while the result stays convex and small enough.
void MergeConvex(const std::vector<Vector2>& p, std::vector<std::vector<int>>& pieces) {
    // Starts over after each merge, since the erase shifts the indices; it ends because a merge
    // leaves one piece fewer.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                std::vector<int> joined = JoinAcrossEdge(pieces[i], pieces[j]);
                if (joined.empty() || joined.size() > kMaxCorners || !IsConvex(Corners(p, joined))) continue;
                pieces[i] = std::move(joined);
                pieces.erase(pieces.begin() + static_cast<long>(j));
                merged = true;
            }
        }
    }
}

// Sweeps the sorted points forwards for the lower side, then backwards for the upper. Each pass
// drops its last point, which opens the other pass, and `base` keeps the second pass from popping
// corners of the first. Needs at least one point.
std::vector<Vector2> ConvexHull(std::vector<Vector2> p) {
    std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vector2> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t base = hull.size();
        for (Vector2 v : p) {
            while (hull.size() >= base + 2 && Turn(hull[hull.size() - 2], hull.back(), v) <= 0) hull.pop_back();
            hull.push_back(v);
        }
        hull.pop_back();
        std::reverse(p.begin(), p.end());
    }
    return hull;
}

// A convex polygon cut into fans of at most kMaxCorners corners.
std::vector<std::vector<Vector2>> SplitConvex(const std::vector<Vector2>& p) {
    if (p.size() <= kMaxCorners) return {p};
    std::vector<std::vector<Vector2>> out;
    // The next fan starts on the last corner of this one, so no gap is left between them. With a
    // limit of 8, ten corners give 0 with 1 to 7, then 0 with 7 to 9.
    for (size_t start = 1; start + 1 < p.size(); start += kMaxCorners - 2) {
        std::vector<Vector2> fan{p[0]};
        for (size_t i = start; i < p.size() && fan.size() < kMaxCorners; ++i) fan.push_back(p[i]);
        out.push_back(std::move(fan));
    }
    return out;
}

}  // namespace

std::vector<std::vector<Vector2>> ConvexPieces(const std::vector<Vector2>& outline) {
    std::vector<Vector2> p = Clean(outline);
    if (p.empty()) return {};
    if (IsConvex(p)) return SplitConvex(p);
    std::vector<std::vector<int>> pieces;
    if (CrossesItself(p) || !Triangulate(p, pieces)) return SplitConvex(Clean(ConvexHull(p)));
    MergeConvex(p, pieces);
    std::vector<std::vector<Vector2>> out;
    for (const auto& piece : pieces) out.push_back(Corners(p, piece));
    return out;
}

bool MakeConvexShape(const std::vector<Vector2>& corners, b2PolygonShape& out) {
    std::vector<Vector2> p = Clean(corners);
    // Tested after Clean, which may leave fewer corners than it was given.
    if (p.size() < 3 || p.size() > kMaxCorners || SignedArea(p) <= 1e-9f) return false;
    const int n = static_cast<int>(p.size());
    b2Vec2 centroid(0, 0);
    for (int i = 0; i < n; ++i) {
        out.m_vertices[i].Set(p[i].x, p[i].y);
        centroid += out.m_vertices[i];
    }
    for (int i = 0; i < n; ++i) {
        b2Vec2 edge = out.m_vertices[(i + 1) % n] - out.m_vertices[i];
        // The cross product with 1 turns the edge a quarter clockwise, which points outwards on a
        // counter-clockwise polygon: edge (1, 0) gives (0, -1).
        out.m_normals[i] = b2Cross(edge, 1.0f);
        out.m_normals[i].Normalize();
    }
    out.m_count = n;
    out.m_centroid = (1.0f / static_cast<float>(n)) * centroid;
    out.m_radius = 0;
    return true;
}

}  // namespace engine::physics2d
