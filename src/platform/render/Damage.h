#pragma once
// Which rows of a software frame must be drawn again. Each item of the draw list (one Add or
// AddCopy) is matched, in order, with an equal item of the last frame; the places of the items
// that found no partner (new, gone, changed or moved) are the damage. Outside it every pixel is
// covered by the same items in the same order as last frame, so it holds the same colour.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/DrawList.h"

namespace render {

class DamageTracker {
public:
    // Compares `list`, drawn into `viewport` (target pixels) of a target of the given size on
    // `background`, with the last frame, and keeps it for the next. Returns the damaged
    // rectangles merged into bands of rows that neither overlap nor touch, from the top; none
    // when nothing changed. Empty (nullopt) when the frame must be drawn whole: the first one,
    // after Forget, with `whole`, or when the viewport, the target or the background changed.
    std::optional<std::vector<ClipRect>> Compare(const DrawList& list, ClipRect viewport, Color32 background, int targetWidth,
                                                 int targetHeight, bool whole = false);
    // The next frame is drawn whole.
    void Forget() { valid_ = false; }
    // The place of each drawn item of the last compared list (empty items left out), in target
    // pixels, with a rough cost per pixel.
    struct Placed {
        ClipRect bounds;
        int cost = 1;
    };
    const std::vector<Placed>& Places() const { return places_; }
    // For each batch of the last compared list, the rows [first, second) that its items may
    // touch (empty when none).
    const std::vector<std::pair<int, int>>& BatchRows() const { return batchRows_; }

private:
    struct Item {
        uint64_t hash = 0;
        ClipRect bounds;
        int listItem = 0;  // index into the kept list's items
        uint64_t texture = 0, version = 0;
    };
    struct Frame {
        std::vector<Item> items;
        std::vector<std::pair<uint64_t, int>> byHash;  // (hash, index into items), sorted
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        std::vector<DrawItem> listItems;
        std::vector<DrawBatch> batches;
    };

    void Take(const DrawList& list, ClipRect viewport, Frame& frame);
    bool Same(const Item& a, const Frame& fa, const Item& b, const Frame& fb) const;

    Frame last_, next_;
    std::vector<Placed> places_;
    std::vector<std::pair<int, int>> batchRows_;
    std::vector<char> matched_;
    std::vector<ClipRect> damage_;
    bool valid_ = false;
    ClipRect viewport_;
    Color32 background_;
    int width_ = 0, height_ = 0;
};

}  // namespace render
