#pragma once
// Shared steps of the operations that show a start-up question in a scene of its own: the popup
// scene is loaded on top of the open scenes and unloaded when the operation completes.

#include "toolbox/sceneloader/SceneReference.h"

namespace startup {

// Loads the scene additively unless it is already open.
void ShowPopupScene(const SceneReference& scene);
// Unloads the scene when it is open; otherwise does nothing.
void HidePopupScene(const SceneReference& scene);

}  // namespace startup
