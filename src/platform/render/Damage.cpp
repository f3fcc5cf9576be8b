/*
 * Finds the pixel rows that differ between two successive draw lists, so that a software renderer
 * can redraw just those. Take copies a list into a Frame and gives each visible item a hash and a
 * pixel box. Compare looks the new items up among the old ones through the sorted hashes, lets
 * Same confirm a hit exactly, and hands the boxes left without a partner to MergeRows. The two
 * frames swap roles at the end of Compare, so each list becomes the reference for the next.
 */
#include "platform/render/Damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

namespace {

// The multiplication carries differences only towards the high bits, so the shift folds those back
// into the low ones before the next word is mixed in.
inline uint64_t Mix(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 31);
}

uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (; size >= 8; size -= 8, bytes += 8) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        h = Mix(h, word);
    }
    // Here 0 to 7 bytes are left and `size` holds that number. It is mixed into the top byte, so
    // trailing zero bytes still count: 20 bytes give two full words, then a 4-byte tail combined
    // with 4 << 56.
    uint64_t tail = 0;
    std::memcpy(&tail, bytes, size);
    return Mix(h, tail ^ size << 56);
}

uint64_t HashClip(uint64_t h, const std::optional<ClipRect>& clip) {
    if (!clip) return Mix(h, 1);
    return HashBytes(h, &*clip, sizeof(ClipRect));
}

// Right and bottom edges are exclusive, so rectangles that merely touch share nothing: x from 0 to
// 10 and x from 10 to 15 give the zero rectangle, which Empty recognises.
ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Empty(const ClipRect& r) { return r.width <= 0 || r.height <= 0; }

// The pixels that the vertices' triangles may touch, with a pixel to spare, within `area`.
ClipRect TriangleBounds(const Vertex* vertices, int count, int originX, int originY, const ClipRect& area) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        // A NaN or infinite corner has no usable bounds, so the item is taken to touch the whole
        // area; damage may be too large but not too small.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return area;
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    if (count <= 0) return {};
    // Vertices are relative to the viewport, hence the origin. Clamping to just outside the area
    // comes before the cast, because converting a float beyond the range of int is undefined. With
    // origin 0 in a wide area, x from 3.4 to 7.2 gives left 2 and right 9, that is pixels 2 to 8.
    auto lo = [](float v, int origin, int first, int size) {
        return static_cast<int>(std::floor(std::clamp(v + static_cast<float>(origin), first - 2.f, first + size + 2.f))) - 1;
    };
    auto hi = [](float v, int origin, int first, int size) {
        return static_cast<int>(std::ceil(std::clamp(v + static_cast<float>(origin), first - 2.f, first + size + 2.f))) + 1;
    };
    const int left = lo(x0, originX, area.x, area.width), top = lo(y0, originY, area.y, area.height);
    const int right = hi(x1, originX, area.x, area.width), bottom = hi(y1, originY, area.y, area.height);
    return Intersect({left, top, right - left, bottom - top}, area);
}

// Bands of rows holding the rectangles, each the union of those it holds; rectangles closer
// than a few rows share a band.
std::vector<ClipRect> MergeRows(std::vector<ClipRect>& rects) {
    // Sorting by the top edge means a rectangle can only join the last band, as earlier ones ended
    // too far above. With a band ending at row 10, a rectangle starting at row 18 joins it and one
    // starting at 19 opens a new band. `rects` itself is filtered and reordered.
    constexpr int kGap = 8;
    std::erase_if(rects, Empty);
    std::sort(rects.begin(), rects.end(), [](const ClipRect& a, const ClipRect& b) { return a.y < b.y; });
    std::vector<ClipRect> bands;
    for (const ClipRect& r : rects) {
        if (!bands.empty()) {
            ClipRect& last = bands.back();
            if (r.y <= last.y + last.height + kGap) {
                int x0 = std::min(last.x, r.x), x1 = std::max(last.x + last.width, r.x + r.width);
                int y1 = std::max(last.y + last.height, r.y + r.height);
                last = {x0, last.y, x1 - x0, y1 - last.y};
                continue;
            }
        }
        bands.push_back(r);
    }
    return bands;
}

}  // namespace

void DamageTracker::Take(const DrawList& list, ClipRect viewport, Frame& frame) {
    frame.vertices.assign(list.Vertices().begin(), list.Vertices().end());
    frame.indices.assign(list.Indices().begin(), list.Indices().end());
    frame.listItems.assign(list.Items().begin(), list.Items().end());
    frame.batches.assign(list.Batches().begin(), list.Batches().end());
    frame.items.clear();
    frame.byHash.clear();
    places_.clear();
    batchRows_.assign(frame.batches.size(), {0, 0});
    for (int i = 0; i < static_cast<int>(frame.listItems.size()); ++i) {
        const DrawItem& li = frame.listItems[static_cast<size_t>(i)];
        const DrawBatch& batch = frame.batches[static_cast<size_t>(li.batch)];
        ClipRect area = viewport;
        // Clips, like copy targets, are relative to the viewport and are shifted to target pixels
        // here. Items with nothing visible are skipped, so positions in `items` and `listItems`
        // differ and `listItem` links them.
        if (batch.clip) area = Intersect(area, {viewport.x + batch.clip->x, viewport.y + batch.clip->y, batch.clip->width, batch.clip->height});
        if (Empty(area)) continue;
        Item item;
        item.listItem = i;
        // Later comparisons rely on these two numbers and never follow the texture pointer kept in
        // an old batch.
        if (batch.texture) item.texture = batch.texture->Serial(), item.version = batch.texture->Version();
        if (batch.copyTo) {
            item.bounds = Intersect(area, {viewport.x + batch.copyTo->x, viewport.y + batch.copyTo->y, batch.copyTo->width, batch.copyTo->height});
        } else {
            item.bounds = TriangleBounds(frame.vertices.data() + li.firstVertex, li.vertexCount, viewport.x, viewport.y, area);
        }
        if (Empty(item.bounds)) continue;
        uint64_t h = Mix(item.texture, item.version);
        h = HashClip(HashClip(h, batch.clip), batch.copyTo);
        h = HashBytes(h, frame.vertices.data() + li.firstVertex, static_cast<size_t>(li.vertexCount) * sizeof(Vertex));
        // Indices are hashed relative to the item's first vertex, so an item keeps its hash when
        // others before it grow or vanish and shift its place in the arrays.
        for (int k = 0; k < li.indexCount; ++k)
            h = Mix(h, static_cast<uint64_t>(frame.indices[static_cast<size_t>(li.firstIndex + k)] - li.firstVertex));
        item.hash = h;
        frame.byHash.emplace_back(h, static_cast<int>(frame.items.size()));
        frame.items.push_back(item);
        places_.push_back({item.bounds, batch.texture && !batch.copyTo ? 3 : 1});
        auto& rows = batchRows_[static_cast<size_t>(li.batch)];
        // Equal ends mark a batch without visible items yet. The first item replaces {0, 0}, since
        // taking the minimum with it would stretch the range up to row 0.
        rows = rows.first == rows.second ? std::pair{item.bounds.y, item.bounds.y + item.bounds.height}
                                         : std::pair{std::min(rows.first, item.bounds.y), std::max(rows.second, item.bounds.y + item.bounds.height)};
    }
    // Pairs order by hash and then by index, so equal items stand in draw order, as the search in
    // Compare needs.
    std::sort(frame.byHash.begin(), frame.byHash.end());
}

// Different items can share a hash, so everything that went into it is compared again. Indices are
// taken relative to each item's own first vertex, just as Take hashes them.
bool DamageTracker::Same(const Item& a, const Frame& fa, const Item& b, const Frame& fb) const {
    if (a.hash != b.hash || a.texture != b.texture || a.version != b.version || !(a.bounds == b.bounds)) return false;
    const DrawItem& la = fa.listItems[static_cast<size_t>(a.listItem)];
    const DrawItem& lb = fb.listItems[static_cast<size_t>(b.listItem)];
    const DrawBatch& ba = fa.batches[static_cast<size_t>(la.batch)];
    const DrawBatch& bb = fb.batches[static_cast<size_t>(lb.batch)];
    if (ba.clip != bb.clip || ba.copyTo != bb.copyTo || la.vertexCount != lb.vertexCount || la.indexCount != lb.indexCount)
        return false;
    if (std::memcmp(fa.vertices.data() + la.firstVertex, fb.vertices.data() + lb.firstVertex,
                    static_cast<size_t>(la.vertexCount) * sizeof(Vertex)) != 0)
        return false;
    for (int k = 0; k < la.indexCount; ++k)
        if (fa.indices[static_cast<size_t>(la.firstIndex + k)] - la.firstVertex !=
            fb.indices[static_cast<size_t>(lb.firstIndex + k)] - lb.firstVertex)
            return false;
    return true;
}

std::optional<std::vector<ClipRect>> DamageTracker::Compare(const DrawList& list, ClipRect viewport, Color32 background,
                                                            int targetWidth, int targetHeight, bool whole) {
    const bool comparable = valid_ && !whole && viewport == viewport_ && background == background_ && targetWidth == width_ &&
                            targetHeight == height_;
    // Runs even when the frame must be drawn whole, because Places, BatchRows and the next
    // comparison need its results.
    Take(list, viewport, next_);
    std::optional<std::vector<ClipRect>> result;
    if (comparable) {
        damage_.clear();
        matched_.assign(last_.items.size(), 0);
        int after = -1;  // the last old item matched: later matches lie beyond it
        for (const Item& item : next_.items) {
            // Finds the earliest old item with this hash beyond the last match, which keeps
            // matches in draw order. If the last frame was A B C and this one is B A C, B matches
            // index 1, A finds nothing from index 2 on and is damaged, and C matches index 2. If
            // Same rejects the candidate, the item is simply redrawn.
            auto at = std::lower_bound(last_.byHash.begin(), last_.byHash.end(), std::pair{item.hash, after + 1});
            if (at != last_.byHash.end() && at->first == item.hash && Same(item, next_, last_.items[static_cast<size_t>(at->second)], last_)) {
                after = at->second;
                matched_[static_cast<size_t>(after)] = 1;
                continue;
            }
            damage_.push_back(item.bounds);
        }
        // Old items without a partner, such as A at index 0 in that example, must have their
        // former place redrawn too.
        for (size_t i = 0; i < last_.items.size(); ++i)
            if (!matched_[i]) damage_.push_back(last_.items[i].bounds);
        result = MergeRows(damage_);
    }
    // Swapping keeps this list for the next call and leaves the older frame's buffers to be
    // refilled by Take.
    std::swap(last_, next_);
    valid_ = true;
    viewport_ = viewport;
    background_ = background;
    width_ = targetWidth;
    height_ = targetHeight;
    return result;
}

}  // namespace render
