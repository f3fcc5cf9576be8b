#pragma once
// Pairs a channel with a call on an object: the wiring the scenes' builders share.

#include <functional>

#include "platform/engine/SceneObject.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/events/GameEventListener.h"

namespace app {

// A listener under `parent` that runs `call` on `target` whenever `channel` is raised.
Norra::Toolbox::GameEventListener* Listen(engine::SceneObject& parent, Norra::Toolbox::GameEvent* channel,
                                          engine::Object* target, std::function<void()> call);

}  // namespace app
