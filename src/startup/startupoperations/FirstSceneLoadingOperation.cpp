/*
 * Asks for the banner, then for the main menu. Each manager is tested separately, so the menu
 * still opens without a banner manager. A sequence that counts this operation stays unfinished
 * too.
 */
#include "startup/startupoperations/FirstSceneLoadingOperation.h"

#include "ads/BannerManager.h"
#include "platform/engine/Log.h"
#include "toolbox/sceneloader/SceneLoader.h"

namespace startup {

void FirstSceneLoadingOperation::Begin() {
    BaseOperationBehaviour::Begin();
    engine::Log::Info("Showed banner!");
    if (auto* banner = ads::BannerManager::Instance()) banner->ShowBanner();
    else engine::Log::Error("[BannerManager] No banner manager to show the banner");
    if (SceneLoader* loader = SceneLoader::Instance()) loader->LoadMainMenu(false);
    else engine::Log::Error("[SceneLoader] No scene loader to open the main menu");
}

}  // namespace startup
