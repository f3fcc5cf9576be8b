#pragma once
// The few UI pieces the stand-ins draw their screens with (the game's own UI kit lives above the
// platform and is not theirs to use).

#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLabel.h"

namespace services::standin {

// An image of `size` at `position` in `parent`; it lets touches through unless `catchesTouches`.
ui::Image* Picture(engine::SceneObject* parent, std::string name, render::SpritePtr sprite, engine::Vector2 position,
                   engine::Vector2 size, engine::Color color, bool catchesTouches = false);

// A centred label `width` wide; its box is `height` high (one line of the font when 0).
ui::TextLabel* Text(engine::SceneObject* parent, std::string name, std::string text, float size,
                    engine::Vector2 position, engine::Color color, float width = 1000, bool bold = false,
                    float height = 0);

}  // namespace services::standin
