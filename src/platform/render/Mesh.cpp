/*
 * Turns arcs, circles, rounded rectangles and convex polygons into triangles appended to a mesh,
 * so several shapes can share one. A shape picks its segment count, adds its outline in the full
 * colour, indexes the fill and then lets AddRim add the fading edge. Circles and rounded
 * rectangles go through AddConvexPolygon; arcs are filled as strips because they are not convex.
 * Indices count from the start of the mesh, so the vertex count is noted before a shape is added.
 * Outline direction matters: the rim grows to the right of travel.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Vector2;
namespace Mathf = engine::Mathf;

void Mesh::Clear() {
    positions.clear();
    colors.clear();
    uvs.clear();
    indices.clear();
}

int ArcSegments(float radius, float sweepDegrees, float maxChordError) {
    // The floor on the radius also keeps the clamp below valid, whose upper bound must not fall
    // under 1e-5.
    float r = std::max(radius, 1e-4f);
    float e = std::clamp(maxChordError, 1e-5f, r);
    // A chord spanning angle s strays r * (1 - cos(s / 2)) from the circle, solved here for s.
    // Radius 1 and error 0.005 give a step of about 0.2 radians, so 90 degrees (1.571) needs 7.85,
    // rounded up to 8 segments.
    float step = 2 * std::acos(1 - e / r);  // radians per segment
    // For a huge radius e / r can vanish in float and make the step 0; the 1e-3 floor keeps the
    // division finite.
    int n = static_cast<int>(std::ceil(std::fabs(sweepDegrees) * Mathf::Deg2Rad / std::max(step, 1e-3f)));
    return std::clamp(n, 1, 512);
}

namespace {

Vector2 OnCircle(Vector2 centre, float radius, float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

Vector2 Perp(Vector2 v) { return {v.y, -v.x}; }  // outward normal of a counter-clockwise edge

int AddVertex(Mesh& mesh, Vector2 p, Color32 c) {
    mesh.positions.push_back(p);
    mesh.colors.push_back(c);
    return static_cast<int>(mesh.positions.size()) - 1;
}

// The rim of a closed counter-clockwise outline whose vertices start at `first`: each vertex
// gets a clear twin pushed outward along its mitred normal, joined to it by a strip.
void AddRim(Mesh& mesh, int first, int count, Color32 color, float feather) {
    // Without a feather the shape keeps a hard edge and gets no extra vertices.
    if (feather <= 0 || count < 2) return;
    Color32 clear = color;
    clear.a = 0;
    int twins = static_cast<int>(mesh.positions.size());
    for (int i = 0; i < count; ++i) {
        Vector2 prev = mesh.positions[first + (i + count - 1) % count];
        Vector2 here = mesh.positions[first + i];
        Vector2 next = mesh.positions[first + (i + 1) % count];
        Vector2 n1 = Perp(here - prev).Normalized(), n2 = Perp(next - here).Normalized();
        Vector2 n = (n1 + n2).Normalized();
        float cosHalf = Vector2::Dot(n, n1);
        // Moving the corner by feather / cosHalf keeps the rim's edges a full feather away from
        // the outline's. At a right angle cosHalf is 0.707, so the twin moves 1.414 feathers.
        // Sharp corners are capped at 4 so that they don't grow long spikes.
        float miter = cosHalf > 0.25f ? 1 / cosHalf : 4.f;
        AddVertex(mesh, here + n * (feather * miter), clear);
    }
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        int a = first + i, b = first + j, c = twins + j, d = twins + i;
        mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
    }
}

// A convex outline filled as a fan from its first vertex.
void AddFan(Mesh& mesh, int first, int count) {
    for (int i = 1; i + 1 < count; ++i) mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
}

}  // namespace

// The segment count comes from the outer radius and serves both edges, giving 2 * (n + 1) points:
// 18 for 8 segments. The sweep's sign is kept, so a negative one reverses the outline.
std::vector<Vector2> ArcOutline(const ArcShape& arc, float maxChordError) {
    int n = ArcSegments(arc.outerRadius, arc.sweepAngle, maxChordError);
    std::vector<Vector2> out;
    for (int i = 0; i <= n; ++i) out.push_back(OnCircle({}, arc.outerRadius, arc.startAngle + arc.sweepAngle * i / n));
    for (int i = n; i >= 0; --i) out.push_back(OnCircle({}, arc.innerRadius, arc.startAngle + arc.sweepAngle * i / n));
    return out;
}

void AddArc(Mesh& mesh, const ArcShape& shape, Color32 color, float feather) {
    // A clockwise sweep is the same sector swept counter-clockwise from its other end.
    ArcShape arc = shape;
    // For example start 90 with sweep -90 becomes start 0 with sweep 90. AddRim needs this
    // direction to push the rim outward.
    if (arc.sweepAngle < 0) {
        arc.startAngle += arc.sweepAngle;
        arc.sweepAngle = -arc.sweepAngle;
    }
    bool full = std::fabs(arc.sweepAngle) >= 360.f;
    if (full && arc.innerRadius <= 0) {
        AddCircle(mesh, {}, arc.outerRadius, color, feather);
        return;
    }
    // Chords may stray a quarter of the rim's width, which the fade hides; without a rim a fixed
    // error in local units applies.
    int n = ArcSegments(arc.outerRadius, arc.sweepAngle, feather > 0 ? feather * 0.25f : 0.005f);
    int first = static_cast<int>(mesh.positions.size());
    if (full) {
        // A whole ring: two rims, outer and inner, around a strip.
        for (int i = 0; i < n; ++i) AddVertex(mesh, OnCircle({}, arc.outerRadius, 360.f * i / n), color);
        int inner = static_cast<int>(mesh.positions.size());
        // Stored clockwise, so that AddRim's right-hand normal points into the hole. The vertex at
        // step i is therefore inner + (n - 1 - i).
        for (int i = n - 1; i >= 0; --i) AddVertex(mesh, OnCircle({}, arc.innerRadius, 360.f * i / n), color);
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            int o0 = first + i, o1 = first + j, i0 = inner + (n - 1 - i), i1 = inner + (n - 1 - j);
            mesh.indices.insert(mesh.indices.end(), {o0, o1, i1, o0, i1, i0});
        }
        AddRim(mesh, first, n, color, feather);
        AddRim(mesh, inner, n, color, feather);
        return;
    }
    // Outer edge forward, inner edge back: one closed outline with a rim all round.
    for (int i = 0; i <= n; ++i)
        AddVertex(mesh, OnCircle({}, arc.outerRadius, arc.startAngle + arc.sweepAngle * i / n), color);
    for (int i = n; i >= 0; --i)
        AddVertex(mesh, OnCircle({}, arc.innerRadius, arc.startAngle + arc.sweepAngle * i / n), color);
    // The inner edge runs backwards, so the partner of outer vertex i is count - 1 - i. With n = 8
    // and count = 18, outer 0 and 1 pair with inner 17 and 16.
    int count = 2 * (n + 1);
    for (int i = 0; i < n; ++i) {
        int o0 = first + i, o1 = first + i + 1, i0 = first + count - 1 - i, i1 = first + count - 2 - i;
        mesh.indices.insert(mesh.indices.end(), {o0, o1, i1, o0, i1, i0});
    }
    AddRim(mesh, first, count, color, feather);
}

void AddCircle(Mesh& mesh, Vector2 centre, float radius, Color32 color, float feather) {
    // Stops at n - 1, since a point at 360 degrees would repeat the first; at least 8 sides keep
    // tiny circles round.
    int n = std::max(8, ArcSegments(radius, 360.f, feather > 0 ? feather * 0.25f : 0.005f));
    std::vector<Vector2> points;
    for (int i = 0; i < n; ++i) points.push_back(OnCircle(centre, radius, 360.f * i / n));
    AddConvexPolygon(mesh, points, color, feather);
}

void AddRoundedRect(Mesh& mesh, engine::Rect rect, float cornerRadius, Color32 color, float feather) {
    // Half the shorter side is the most that fits: a 4 by 2 rectangle asked for radius 3 gets 1.
    float r = std::clamp(cornerRadius, 0.f, std::min(rect.width, rect.height) / 2);
    std::vector<Vector2> points;
    if (r <= 0) {
        points = {{rect.xMin(), rect.yMin()}, {rect.xMax(), rect.yMin()}, {rect.xMax(), rect.yMax()}, {rect.xMin(), rect.yMax()}};
    } else {
        int n = std::max(2, ArcSegments(r, 90.f, feather > 0 ? feather * 0.25f : 0.005f));
        const Vector2 corners[4] = {{rect.xMax() - r, rect.yMin() + r}, {rect.xMax() - r, rect.yMax() - r},
                                    {rect.xMin() + r, rect.yMax() - r}, {rect.xMin() + r, rect.yMin() + r}};
        // Corner c sweeps from -90 + 90 * c degrees over a quarter turn, in the order of the
        // centres above: corner 1 runs from 0 to 90. The straight sides come from joining one
        // corner's last point to the next one's first.
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= n; ++i) points.push_back(OnCircle(corners[c], r, -90.f + 90.f * c + 90.f * i / n));
    }
    AddConvexPolygon(mesh, points, color, feather);
}

void AddConvexPolygon(Mesh& mesh, const std::vector<Vector2>& points, Color32 color, float feather) {
    if (points.size() < 3) return;
    int first = static_cast<int>(mesh.positions.size());
    for (Vector2 p : points) AddVertex(mesh, p, color);
    AddFan(mesh, first, static_cast<int>(points.size()));
    AddRim(mesh, first, static_cast<int>(points.size()), color, feather);
}

}  // namespace render
