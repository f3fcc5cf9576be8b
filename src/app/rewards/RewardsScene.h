#pragma once
// The companion integration's part of the scenes: the long-lived bridge, report sender, timer and
// invitation popup of the first scene, the menu's invitation button and the gameplay scene's
// progress reporter.

#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace app {

// The invitation popup's root object; its buttons are "PlumoRedirectBtn" and "PlumoCloseBtn".
inline constexpr const char* PlumoPopupObjectName = "PlumoAppRedirectionPopup";
// The menu's button that opens the invitation (a small one: put it in a corner).
inline constexpr const char* PlumoMenuButtonName = "PlumoRewardsBtn";

void AddRewardsToFirstScene(engine::Scene& scene);
// The invitation popup alone, on its own canvas (hidden until shown).
engine::SceneObject* AddPlumoAppRedirectionPopup(engine::Scene& scene);
void AddPlumoRedirectionButton(engine::SceneObject* panel, engine::Vector2 position);
// The remote documents' hand-over, run after each fetch.
void AddRemoteConfigController(engine::Scene& scene);
// The run's play count and score checkpoints.
void AddRewardsToGameplay(engine::Scene& scene);

}  // namespace app
