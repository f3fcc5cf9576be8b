#pragma once
// Drawing a frame's triangles straight into 32-bit pixels in memory (a window's surface or an
// off-screen one). Colours are straight alpha, blended over an opaque picture; textures are
// sampled from their own pixels (nearest texel), so nothing is copied or uploaded.

#include <cstdint>

#include "platform/render/DrawList.h"

namespace render {

struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;                      // pixels per row
    int rShift = 0, gShift = 8, bShift = 16;
    uint32_t opaque = 0xff000000u;      // bits set in every pixel written (alpha, if any)

    uint32_t Pack(Color32 c) const {
        return opaque | uint32_t{c.r} << rShift | uint32_t{c.g} << gShift | uint32_t{c.b} << bShift;
    }
    Color32 Unpack(uint32_t p) const {
        return {static_cast<uint8_t>(p >> rShift), static_cast<uint8_t>(p >> gShift), static_cast<uint8_t>(p >> bShift), 255};
    }
};

// Fills `rect` (clipped to the target) with an opaque colour.
void FillRect(const PixelTarget& target, ClipRect rect, Color32 color);

// Copies the texture's pixels as they are (alpha dropped) with their top-left at (x, y), kept
// within `clip`.
void CopyPixels(const PixelTarget& target, int x, int y, ClipRect clip, const Texture& texture);

// Draws triangles (three indices each) whose positions are offset by `originX`, `originY` and
// kept within `clip`, in target pixels. A pixel belongs to a triangle when its centre does (left
// and top edges included), so triangles that share an edge never both cover a pixel.
void DrawTriangles(const PixelTarget& target, int originX, int originY, ClipRect clip, const Vertex* vertices,
                   const int* indices, int indexCount, const Texture* texture);

}  // namespace render
