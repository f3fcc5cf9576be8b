#pragma once
// The connection gate of a scene: the no-connection popup with its retry button over every
// other canvas, and the InternetController that opens it.

#include "platform/engine/Scene.h"
#include "rewards/gate/InternetController.h"

namespace app {

rewards::InternetController* AddConnectionGate(engine::Scene& scene);

}  // namespace app
