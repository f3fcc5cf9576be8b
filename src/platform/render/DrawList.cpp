/*
 * Collects triangles and texture copies into shared arrays while tracking a stack of clips. Each
 * append records an item and joins the last batch if texture and clip agree, so batches cover
 * consecutive ranges of indices in draw order.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

namespace render {

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    items_.clear();
    clips_.clear();
}

DrawBatch& DrawList::BatchFor(const Texture* texture) {
    std::optional<ClipRect> clip;
    if (!clips_.empty()) clip = clips_.back();
    // A copy batch holds no triangles, so nothing may join it, even with the same texture and
    // clip.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip || batches_.back().copyTo)
        batches_.push_back({texture, clip, static_cast<int>(indices_.size()), 0, std::nullopt});
    return batches_.back();
}

void DrawList::Add(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    // Must come before the appends: a new batch takes the current index count as its start, and
    // the item below refers to the last batch.
    DrawBatch& batch = BatchFor(texture);
    int base = static_cast<int>(vertices_.size());
    items_.push_back({static_cast<int>(batches_.size()) - 1, base, vertexCount, static_cast<int>(indices_.size()), indexCount});
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // Rebased onto the shared array: with 100 vertices already present, index 2 becomes 102.
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    batch.indexCount += indexCount;
}

void DrawList::AddQuad(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    const Vertex corners[4] = {a, b, c, d};
    Add(texture, corners, 4, kQuad, 6);
}

void DrawList::AddCopy(const Texture* texture, int x, int y) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return;
    std::optional<ClipRect> clip;
    if (!clips_.empty()) clip = clips_.back();
    // Always a batch of its own without indices; its item has zero counts, and the place comes
    // from `copyTo`.
    batches_.push_back({texture, clip, static_cast<int>(indices_.size()), 0, ClipRect{x, y, texture->Width(), texture->Height()}});
    items_.push_back({static_cast<int>(batches_.size()) - 1, static_cast<int>(vertices_.size()), 0, static_cast<int>(indices_.size()), 0});
}

void DrawList::PushClip(ClipRect clip) {
    if (!clips_.empty()) {
        // Nested clips keep only what both show.
        const ClipRect& outer = clips_.back();
        int x0 = std::max(clip.x, outer.x), y0 = std::max(clip.y, outer.y);
        int x1 = std::min(clip.x + clip.width, outer.x + outer.width);
        int y1 = std::min(clip.y + clip.height, outer.y + outer.height);
        // Clips that do not overlap leave a zero size but are still pushed, so that each PopClip
        // matches its PushClip. As every entry is already cut by those beneath it, the top one
        // alone is enough.
        clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    clips_.push_back(clip);
}

void DrawList::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace render
