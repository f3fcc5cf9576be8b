#pragma once
// Helpers that put meshes and sprites into a draw list through a transform to target pixels.

#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace render {

Color32 Multiply(Color32 a, engine::Color tint);

void DrawMesh(DrawList& list, const Mesh& mesh, const engine::Affine2D& toTarget, engine::Color tint,
              const Texture* texture = nullptr);

// The sprite stretched over the local rectangle [min, max] (y up in local space).
void DrawSprite(DrawList& list, const Sprite& sprite, const engine::Affine2D& toTarget, engine::Vector2 min,
                engine::Vector2 max, Color32 color, bool flipX = false, bool flipY = false);

// Nine-sliced over `local`: the corners keep their size (`unitsPerPixel` local units per sprite
// pixel), the edges and the centre stretch.
void DrawSlicedSprite(DrawList& list, const Sprite& sprite, const engine::Affine2D& toTarget, engine::Rect local,
                      Color32 color, float unitsPerPixel);

struct Viewport;
// A simulated phone's notch (centred at the top) and rounded corners, painted black over the
// picture in `viewport`; sizes are picture pixels.
void DrawCutout(DrawList& list, const Viewport& viewport, const engine::ScreenCutout& cutout);

// How many target pixels one local unit spans under a transform.
float PixelScale(const engine::Affine2D& toTarget);

}  // namespace render
