/*
 * Runs the loader's routine on this behaviour and completes from its callback. Without a loader it
 * returns without completing, so a consecutive sequence does not move on.
 */
#include "startup/startupoperations/BaseSceneLoadingOperation.h"

#include "platform/engine/Log.h"
#include "toolbox/sceneloader/SceneLoader.h"

namespace startup {

void BaseSceneLoadingOperation::Begin() {
    BaseOperationBehaviour::Begin();
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader) {
        engine::Log::Error("[SceneLoader] No scene loader to load " + sceneReference.ScenePath());
        return;
    }
    StartRoutine(loader->LoadSceneRoutine(sceneReference, {}, [this] { Complete(); }));
}

}  // namespace startup
