#pragma once
// Pieces of the game's popups: a dimming backdrop that catches touches and a card in the middle
// of the screen with a title. Both start hidden and fade in each time they are shown.

#include "app/scenes/UiKit.h"

namespace app {

ui::Image* MakeDim(engine::SceneObject* parent, const char* name, engine::Color color);
engine::SceneObject* MakeCard(engine::SceneObject* parent, const char* name, const char* title,
                             engine::Vector2 size = {880, 1000});

}  // namespace app
