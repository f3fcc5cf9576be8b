/*
 * Opens and closes popup scenes by path, without loading one that is already open.
 */
#include "startup/startupoperations/PopupSceneOperation.h"

#include "platform/engine/Scene.h"
#include "toolbox/sceneloader/SceneLoader.h"

namespace startup {

void ShowPopupScene(const SceneReference& scene) {
    if (engine::SceneManager::GetSceneByPath(scene.ScenePath())) return;
    engine::SceneManager::LoadScene(scene.ScenePath());
}

void HidePopupScene(const SceneReference& scene) {
    // The loader is preferred when there is one; only the fallback tests here whether the scene is
    // open.
    if (SceneLoader* loader = SceneLoader::Instance()) loader->UnloadSceneAsync(scene);
    else if (engine::SceneManager::GetSceneByPath(scene.ScenePath())) engine::SceneManager::UnloadSceneAsync(scene.ScenePath());
}

}  // namespace startup
