#include "app/Scenes.h"

#include "app/rewards/RewardsScene.h"

#include "app/gameplay/GameplayScene.h"
#include "app/scenes/AnalyticsWiring.h"
#include "app/scenes/SceneBuilders.h"
#include "platform/engine/Scene.h"

namespace app {

void RegisterScenes() {
    using engine::SceneManager;
    SceneManager::Register(std::string(FirstScenePath), BuildFirstScene);
    SceneManager::Register(std::string(LoadingScenePath), BuildLoadingScene);
    SceneManager::Register(std::string(MainMenuScenePath), BuildMainMenuScene);
    SceneManager::Register(std::string(ShopScenePath), BuildShopScene);
    SceneManager::Register(std::string(PrivacyPolicyPopupScenePath), BuildPrivacyPolicyPopupScene);
    SceneManager::Register(std::string(ConsentPopupScenePath), BuildConsentPopupScene);
    SceneManager::Register(std::string(GameplayScenePath), [](engine::Scene& scene) {
        BuildGameplayScene(scene);
        AddGameplayFlow(scene);
        AddRunAnalytics(scene);
        AddRewardsToGameplay(scene);
    });
}

}  // namespace app
