#pragma once
// The leaderboard as the game shows it: a scrolling list of player cards (the first three places
// with medals), and the menu's panel of it, opened by the menu's leaderboard button. The real
// player holds the best score; the computer players are made once and kept, and their scores
// rise a little on each day the menu is opened.

#include "meta/menu/MenuUIController.h"
#include "platform/engine/SceneObject.h"
#include "toolbox/leaderboard/FakeLeaderboardManager.h"

namespace app {

// A scroll view of `size` at `position` in `parent` with a leaderboard of `data` on it (not yet
// initialised: call Init with the real player).
Norra::Toolbox::FakeLeaderboardManager* MakeLeaderboardList(engine::SceneObject* parent, engine::Vector2 position,
                                                            engine::Vector2 size,
                                                            Norra::Toolbox::FakePlayersData* data);

// The real player's nick on the board.
inline constexpr const char* kMainPlayerNick = "YOU";

// The menu's "LeaderboardBtn" and the "LeaderboardPanel" it opens; its back button returns to
// the menu panel.
void AddMenuLeaderboard(engine::SceneObject* canvas, meta::MenuUIController* menu);

}  // namespace app
