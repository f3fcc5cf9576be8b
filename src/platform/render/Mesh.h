#pragma once
// Coloured triangle meshes in local units, and the shapes the world view is made of. Shapes get
// a feathered rim one pixel wide whose alpha falls to zero, so their edges look smooth at any
// angle.

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace render {

struct Mesh {
    std::vector<engine::Vector2> positions;
    std::vector<Color32> colors;
    std::vector<engine::Vector2> uvs;  // empty for untextured meshes
    std::vector<int> indices;

    void Clear();
    bool Empty() const { return indices.empty(); }
};

// Angles in degrees, counter-clockwise from the +x axis.
struct ArcShape {
    float innerRadius = 0.8f;
    float outerRadius = 1.0f;
    float startAngle = 0;
    float sweepAngle = 90;
};

// The closed outline of an annular sector (outer edge counter-clockwise, then the inner edge
// back), e.g. for colliders. `maxChordError` bounds how far a chord strays from the circle.
std::vector<engine::Vector2> ArcOutline(const ArcShape& arc, float maxChordError);
// Segments for a turn of `sweepDegrees` on `radius` so that chords stray at most `maxChordError`.
int ArcSegments(float radius, float sweepDegrees, float maxChordError);

// Appends a filled shape with a rim of `feather` units fading out.
void AddArc(Mesh& mesh, const ArcShape& arc, Color32 color, float feather);
void AddCircle(Mesh& mesh, engine::Vector2 centre, float radius, Color32 color, float feather);
void AddRoundedRect(Mesh& mesh, engine::Rect rect, float cornerRadius, Color32 color, float feather);
// A convex polygon, its points counter-clockwise.
void AddConvexPolygon(Mesh& mesh, const std::vector<engine::Vector2>& points, Color32 color, float feather);

}  // namespace render
