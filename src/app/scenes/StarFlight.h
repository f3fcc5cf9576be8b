#pragma once
// Stars that fly over everything between a UI object and the star balance, as one effect: the
// wheel's prize, the extra-star reward and a continue paid with stars show where the stars go.

#include "platform/engine/SceneObject.h"
#include "toolbox/animation/AnimationBehaviour.h"

namespace app {

// An effect on `owner` of `stars` stars from `from` to `to` (both UI objects); Begin plays it.
Norra::Toolbox::AnimationBehaviour* AddStarFlight(engine::SceneObject* owner, engine::SceneObject* from,
                                                  engine::SceneObject* to, int stars);

// Its canvas and item templates, kept under `holder`.
engine::SceneObject* MakeFlightCanvasTemplate(engine::SceneObject* holder);
engine::SceneObject* MakeFlyingStarTemplate(engine::SceneObject* holder);

}  // namespace app
