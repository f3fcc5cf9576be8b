#pragma once
// Building blocks of the menu-side screens: overlay canvases on the 1080 x 1920 reference
// screen, backdrops, labels and buttons in the game's palette. Positions are reference units
// from the centre of the parent.

#include <string>

#include "platform/engine/Scene.h"
#include "platform/render/Art.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"

namespace app::uikit {

using engine::SceneObject;
using engine::Vector2;

// A root canvas over the whole screen, drawn by `sortingOrder`.
// `clearOfBanner`: the canvas's content keeps clear of the banner's strip at the bottom (every
// canvas with controls); off for full-screen covers.
SceneObject* MakeCanvas(engine::Scene& scene, std::string name, int sortingOrder, bool clearOfBanner = true);
// A container that fills its parent.
SceneObject* MakePanel(SceneObject* parent, std::string name);
// A picture that fills its parent; it lets touches through unless it is told to catch them.
ui::Image* MakeBackdrop(SceneObject* parent, std::string name, engine::Color color, bool catchesTouches = false);
ui::Image* MakeImage(SceneObject* parent, std::string name, render::SpritePtr sprite, Vector2 position, Vector2 size,
                     engine::Color color = engine::Color::White());
ui::TextLabel* MakeLabel(SceneObject* parent, std::string name, std::string text, float fontSize, Vector2 position,
                         Vector2 size = {1000, 0});
// The game's title in large bold letters.
ui::TextLabel* MakeTitle(SceneObject* parent, Vector2 position);
// The game's four-colour ring, `side` across, turning at `degreesPerSecond` (0: still).
ui::Image* MakeColorRing(SceneObject* parent, std::string name, Vector2 position, float side, float degreesPerSecond);
// A viewport of `size` at `position` that clips and scrolls its content up and down; returns the
// content, which grows downwards from the top with what a layout group on it places.
SceneObject* MakeVerticalScroll(SceneObject* parent, std::string name, Vector2 position, Vector2 size);
// A rounded button with a caption; the object's name is how scripts press it.
ui::Button* MakeButton(SceneObject* parent, std::string name, std::string caption, Vector2 position, Vector2 size,
                       engine::Color color);
// The same with an icon left of the caption; the icon's image is returned through `icon`.
ui::Button* MakeIconButton(SceneObject* parent, std::string name, std::string caption, render::Icon picture,
                           Vector2 position, Vector2 size, engine::Color color, ui::Image** icon = nullptr);
// A button that shows a rewarded ad: the video icon, the caption naming what the ad gives, and
// the "AD" mark on its corner.
ui::Button* MakeAdButton(SceneObject* parent, std::string name, std::string caption, Vector2 position, Vector2 size,
                         engine::Color color);
// Puts `sign` right before the text of `label` (a centred one-line label), keeping it there as
// the text changes; for a sign that the label's own text does not carry.
ui::TextLabel* AddSignBefore(ui::TextLabel* label, std::string sign);
// The inline star of a caption on a light button: one flat colour, dark, where the gold one fades.
render::SpritePtr CaptionStar();
// Counts real time while `notice` is shown and hides it once it has been up for `seconds`.
void HideAfter(SceneObject* notice, float& shownFor, float seconds);

}  // namespace app::uikit
