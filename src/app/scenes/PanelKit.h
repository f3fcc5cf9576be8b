#pragma once
// Pieces of the game's popups: a dimming backdrop that catches touches and a card in the middle
// of the screen with a title. Both start hidden and fade in each time they are shown.

#include <vector>

#include "app/scenes/UiKit.h"

namespace app {

ui::Image* MakeDim(engine::SceneObject* parent, const char* name, engine::Color color);
engine::SceneObject* MakeCard(engine::SceneObject* parent, const char* name, const char* title,
                             engine::Vector2 size = {880, 1000});

// Lays out a card's title and then `parts` from its top down, `gap` apart, and fits the card's
// height to them, so no room stays empty where another card's part would stand.
void StackCard(engine::SceneObject* card, const std::vector<engine::SceneObject*>& parts, float gap = 44);

}  // namespace app
