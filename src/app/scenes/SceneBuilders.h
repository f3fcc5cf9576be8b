#pragma once
// The scenes of the game's flow: the permanent first scene with the long-lived services and the
// start-up sequence, the loading scene, the main menu and the skin shop; and the flow's part of
// the gameplay scene.

#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace app {

// The first scene's object that carries the start-up sequence.
inline constexpr std::string_view StartupObjectName = "Startup";
// Where the start-up screens show the title, so the splash and the loading screen line up; high
// enough that a start-up question's card fits below the ring.
inline constexpr engine::Vector2 kTitlePosition{0, 520};
// And the turning ring under it.
inline constexpr engine::Vector2 kRingPosition{0, 220};
inline constexpr float kRingSide = 300;

void BuildFirstScene(engine::Scene& scene);
void BuildLoadingScene(engine::Scene& scene);
void BuildMainMenuScene(engine::Scene& scene);
void BuildShopScene(engine::Scene& scene);
// The advertising layer of the first scene: the mediation manager with its format controllers,
// the relay and the pacing managers; the start-up sequence starts them.
void AddAds(engine::Scene& scene);
// The start-up questions: the privacy policy and terms of use, and advertising consent.
void BuildPrivacyPolicyPopupScene(engine::Scene& scene);
void BuildConsentPopupScene(engine::Scene& scene);
// The reminders: the notification manager with its back-ends, and the example sender pair that
// schedules reminders when the game goes to the background and has them withdrawn on return.
void AddNotifications(engine::Scene& scene);
// The run's sounds and its panels: pause, the continue offers, the finish panel and the
// no-connection popup.
void AddGameplayFlow(engine::Scene& scene);

}  // namespace app
