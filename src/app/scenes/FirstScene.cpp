#include "app/Scenes.h"
#include "app/gameplay/GameplayScene.h"
#include "app/gameplay/Listen.h"
#include "app/gameplay/RunAssets.h"
#include "app/rewards/RewardsAssets.h"
#include "app/rewards/RewardsScene.h"
#include "app/scenes/AdAssets.h"
#include "app/scenes/AnalyticsWiring.h"
#include "app/scenes/ArtWarmUp.h"
#include "app/scenes/FlowAssets.h"
#include "app/scenes/Motion.h"
#include "app/scenes/SaveNotice.h"
#include "app/scenes/SceneAudio.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/UiKit.h"
#include "persistence/SaveLoadManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "startup/operations/LoadingOperationController.h"
#include "startup/sceneloader/FadeBlackTransition.h"
#include "startup/sceneloader/GlobalSettingsManager.h"
#include "startup/sceneloader/LevelTransitionController.h"
#include "startup/sceneloader/SceneLoader.h"
#include "startup/startupoperations/FirstSceneLoadingOperation.h"
#include "toolbox/internet/InternetChecker.h"

namespace app {

using engine::SceneObject;

namespace {
constexpr int kTransitionSortingOrder = 1000;  // over every other canvas
// How long a change of scene keeps the screen covered at least, before the loader's fixed half
// second: short, so a change is over well within a second.
constexpr float kTransitionScreenTime = 0.2f;

void AddSceneLoader(engine::Scene& scene, const FlowAssets& assets) {
    auto* loader = SceneObject::CreateIn(scene, "SceneLoader")->AddBehaviour<startup::SceneLoader>();
    loader->mainMenuSceneReference = {std::string(MainMenuScenePath)};
    loader->loadingSceneReference = {std::string(LoadingScenePath)};
    loader->gameplaySceneReference = {std::string(GameplayScenePath)};
    loader->shopSceneReference = {std::string(ShopScenePath)};
    loader->onMainMenuLoaded = assets.onMainMenuLoaded;
    loader->onGamePlayLoaded = assets.onGamePlayLoaded;
    loader->transitionScreenTime = kTransitionScreenTime;
}

// A black panel that fades over everything, with the title and a turning ring on it so a
// covered screen reads as busy; and a clear picture that catches touches meanwhile.
void AddTransition(engine::Scene& scene) {
    SceneObject* root = uikit::MakeCanvas(scene, "LevelTransition", kTransitionSortingOrder);
    auto* canvas = root->GetBehaviour<ui::Canvas>();
    canvas->SetEnabled(false);  // the effect turns it on
    ui::Image* black = uikit::MakeBackdrop(root, "Black", engine::Color::Black());
    uikit::MakeTitle(black->Owner(), {0, 120});
    uikit::MakeColorRing(black->Owner(), "Spinner", {0, -110}, 150, -300);
    auto* group = black->Owner()->AddBehaviour<ui::CanvasGroup>();
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
    ui::Image* block = uikit::MakeBackdrop(root, "TouchBlock", engine::Color::Clear(), true);
    block->SetEnabled(false);

    auto* fade = root->AddBehaviour<startup::FadeBlackTransition>();
    fade->canvas = canvas;
    fade->canvasGroup = group;
    auto* controller = root->AddBehaviour<startup::LevelTransitionController>();
    controller->blockImage = block;
    controller->transitionEffect = fade;
}

// What shows while the first scene is alone at start-up; it goes once the menu is there.
void AddSplash(engine::Scene& scene, const FlowAssets& assets) {
    SceneObject* splash = uikit::MakeCanvas(scene, "Splash", -100);
    uikit::MakeBackdrop(splash, "Background", render::Palette::Background);
    uikit::MakeColorRing(splash, "Ring", kRingPosition, kRingSide, -120)->Owner()->AddBehaviour<GrowIn>();
    uikit::MakeTitle(splash, kTitlePosition)->Owner()->AddBehaviour<GrowIn>()->from = 0.85f;
    Listen(*splash, assets.onMainMenuLoaded, splash, [splash] { splash->SetActive(false); });
}

void AddSaveLoadManager(engine::Scene& scene) {
    const RunAssets run = GetRunAssets();
    auto* manager = SceneObject::CreateIn(scene, "SaveLoadManager")->AddBehaviour<Norra::Toolbox::SaveLoadManager>();
    const AdAssets ads = GetAdAssets();
    manager->savedObjects = {run.scoreDataSO, run.skinDataSO, ads.policies, ads.remoteAdvertisementData};
    for (auto* saved : GetRewardsAssets().SavedObjects()) manager->AddSavedObject(saved);
}

// The connectivity checker that later screens ask through its singleton.
void AddInternetChecker(engine::Scene& scene) {
    auto* checker = SceneObject::CreateIn(scene, "InternetChecker")->AddBehaviour<Norra::Toolbox::InternetChecker>();
    checker->connectionInfo.onConnectionAvailable = engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onConnectionAvailable");
}

// The start-up sequence; the loading scene shows its progress. The last step never completes,
// so its beginning is what counts for the bar. The sequence sits on an object made after its
// operations', so they are awake when it begins them.
void AddStartup(engine::Scene& scene) {
    SceneObject* steps = SceneObject::CreateIn(scene, "StartupOperations");
    auto* openMenu = SceneObject::Create("FirstSceneLoading", steps)->AddBehaviour<startup::FirstSceneLoadingOperation>();
    auto* sequence =
        SceneObject::CreateIn(scene, std::string(StartupObjectName))->AddBehaviour<startup::LoadingOperationController>();
    sequence->sequenceType = startup::SequenceType::Consecutive;
    sequence->operations = {openMenu};
    openMenu->onBegin.AddConfigured(sequence, [sequence] { sequence->OnLoadingOperationComplete(); });
}
}  // namespace

void BuildFirstScene(engine::Scene& scene) {
    // Until the local services serve the publisher's pages, a profile may ask only to log them.
    if (!engine::Config::Get<bool>("/webPages/openInBrowser", false))
        engine::Application::SetUrlOpener([](const std::string& url) { engine::Log::Info("Open URL: " + url); });
    SceneObject::CreateIn(scene, "Main Camera");
    SceneObject::CreateIn(scene, "GlobalSettings")->AddBehaviour<startup::GlobalSettingsManager>();
    AddSaveLoadManager(scene);
    AddInternetChecker(scene);
    AddRewardsToFirstScene(scene);
    const FlowAssets assets = GetFlowAssets();
    AddAppAudio(scene);
    AddSplash(scene, assets);
    AddSceneLoader(scene, assets);
    AddTransition(scene);
    AddAds(scene);
    AddSaveNotice(scene);
    AddAnalytics(scene);
    AddStartup(scene);
    SceneObject::CreateIn(scene, "ArtWarmUp")->AddBehaviour<ArtWarmUp>();
}

}  // namespace app
