#pragma once
// The few UI pieces the stand-ins draw their screens with (the game's own UI kit lives above the
// platform and is not theirs to use).

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"

namespace services::standin {

// An image of `size` at `position` in `parent`; it lets touches through unless `catchesTouches`.
ui::Image* Picture(engine::SceneObject* parent, std::string name, render::SpritePtr sprite, engine::Vector2 position,
                   engine::Vector2 size, engine::Color color, bool catchesTouches = false);

// A centred label `width` wide; its box is `height` high (one line of the font when 0).
ui::TextLabel* Text(engine::SceneObject* parent, std::string name, std::string text, float size,
                    engine::Vector2 position, engine::Color color, float width = 1000, bool bold = false,
                    float height = 0);

// A button: a picture that catches touches and calls `onClick`.
ui::Button* Button(engine::SceneObject* parent, std::string name, render::SpritePtr sprite, engine::Vector2 position,
                   engine::Vector2 size, engine::Color color, std::function<void()> onClick);

// Shows the graphics under `source` as one picture of the whole screen, drawn once and again only
// when the screen's size changes or after Refresh(), so a screen of many still parts costs one
// plain copy a frame. For an opaque screen: the picture replaces what lies under it and takes no
// colour or fade of its own. The source is drawn as it stands, with no canvas group above it
// taken into account; give it a group of alpha 0 so that it is not also drawn the usual way (its
// buttons still take touches). Where the renderer cannot make the picture, the source is drawn
// directly.
class Snapshot : public ui::Graphic {
public:
    void SetSource(engine::SceneObject* source);
    // Draws the picture again before the next frame (the source has changed), and frees the old one.
    void Refresh();
    // Pictures made so far.
    int Compositions() const { return compositions_; }

    void DrawGraphic(render::DrawList& list, const engine::Affine2D& toTarget, float alpha) override;

private:
    NonOwning<engine::SceneObject*> source_ = nullptr;
    std::shared_ptr<render::Texture> picture_;
    int failedWidth_ = 0, failedHeight_ = 0;  // the screen size the renderer could not draw
    int compositions_ = 0;
};

// A canvas object named `name` at `sortingOrder` in the first loaded scene (the permanent one);
// null while no scene is loaded.
engine::SceneObject* OverlayRoot(std::string name, int sortingOrder);

// The overlay behaviour T of the running world: the one in `slot` while it lives, else a new one
// on a new OverlayRoot, passed to `build` once (null while no scene is loaded).
template <class T, class Build>
T* Overlay(engine::Ref<T>& slot, std::string name, int sortingOrder, Build build) {
    if (T* live = slot.Get(); live && !live->Owner()->IsDestroying()) return live;
    engine::SceneObject* root = OverlayRoot(std::move(name), sortingOrder);
    if (!root) return nullptr;
    T* made = root->AddBehaviour<T>();
    build(*made);
    slot = made;
    return made;
}

}  // namespace services::standin
