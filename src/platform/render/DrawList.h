#pragma once
// The triangles of one frame in draw order, in target pixels (origin top-left, y down), with
// batches split where the texture or the clipping rectangle changes.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/NonOwning.h"
#include "platform/render/Texture.h"

namespace render {

struct Vertex {
    float x = 0, y = 0;
    Color32 color;
    float u = 0, v = 0;
};

struct ClipRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ClipRect&) const = default;
};

struct DrawBatch {
    NonOwning<const Texture*> texture = nullptr;
    std::optional<ClipRect> clip;
    int firstIndex = 0;
    int indexCount = 0;
    // Set for a copy of the whole texture, pixel for pixel into this rectangle as it is (no
    // blending, no tint), instead of triangles.
    std::optional<ClipRect> copyTo;
};

// What one Add or AddCopy appended: its vertices and indices, in the batch `batch`.
struct DrawItem {
    int batch = 0;
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;
};

class DrawList {
public:
    void Clear();
    // Appends triangles; `indices` are relative to the first of `vertices`.
    void Add(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    // A quad from four corners in order (a, b, c, d around the quad).
    void AddQuad(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);

    // The whole texture copied pixel for pixel with its top-left at (x, y) (target pixels),
    // replacing what lies there: the cheapest way to show an opaque still picture.
    void AddCopy(const Texture* texture, int x, int y);

    void PushClip(ClipRect clip);
    void PopClip();

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    const std::vector<DrawBatch>& Batches() const { return batches_; }
    const std::vector<DrawItem>& Items() const { return items_; }

private:
    DrawBatch& BatchFor(const Texture* texture);

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
    std::vector<DrawItem> items_;
    std::vector<ClipRect> clips_;
};

}  // namespace render
