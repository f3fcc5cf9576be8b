#include "app/Scenes.h"

#include "platform/engine/Scene.h"

namespace app {

void RegisterScenes() {
    engine::SceneManager::Register(std::string(FirstScenePath), [](engine::Scene& scene) {
        engine::SceneObject::CreateIn(scene, "Main Camera");
    });
}

}  // namespace app
