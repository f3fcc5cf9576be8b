#include "ads/AppLovinMaxManager.h"
#include "analytics/FacebookInit.h"
#include "analytics/GAInit.h"
#include "app/Scenes.h"
#include "app/kit/KitAssets.h"
#include "app/gameplay/GameplayScene.h"
#include "app/gameplay/Listen.h"
#include "app/gameplay/RunAssets.h"
#include "app/rewards/RewardsAssets.h"
#include "app/rewards/RewardsScene.h"
#include "app/scenes/AdAssets.h"
#include "app/scenes/AnalyticsWiring.h"
#include "app/scenes/ArtWarmUp.h"
#include "app/scenes/FlowAssets.h"
#include "app/scenes/MetaAssets.h"
#include "app/scenes/Motion.h"
#include "app/scenes/AdClosedNotice.h"
#include "app/scenes/LinkNotice.h"
#include "app/scenes/SaveNotice.h"
#include "app/scenes/SceneAudio.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/ServiceHooks.h"
#include "app/scenes/UiKit.h"
#include "persistence/SaveLoadManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/BrowserOpener.h"
#include "platform/render/Presentation.h"
#include "remoteconfig/FirebaseInit.h"
#include "startup/operations/LoadingOperationController.h"
#include "toolbox/sceneloader/FadeBlackTransition.h"
#include "toolbox/sceneloader/GlobalSettingsManager.h"
#include "toolbox/sceneloader/LevelTransitionController.h"
#include "toolbox/sceneloader/SceneLoader.h"
#include "startup/startupoperations/ConsentPopupOperation.h"
#include "startup/startupoperations/FirstSceneLoadingOperation.h"
#include "startup/startupoperations/OnlineServicesInitializer.h"
#include "startup/startupoperations/PrivacyPolicyPopupOperation.h"
#include "startup/startupoperations/SdkOperation.h"
#include "startup/startupoperations/SessionData.h"
#include "startup/startupoperations/ShowPlumoAppRedirectionPopupOperation.h"
#include "toolbox/internet/InternetChecker.h"

namespace app {

using engine::SceneObject;

namespace {
constexpr int kTransitionSortingOrder = 1000;  // over every other canvas
// How long a change of scene keeps the screen covered at least, and the loader's fixed wait once
// the next scene is ready: short, so RETRY gives a run that takes taps within 0.4 s.
constexpr float kTransitionScreenTime = 0.12f;
constexpr float kActivationDelay = 0.05f;
// A cover that stays up longer than this shows the title and the turning ring; a quicker change
// is a plain short fade.
constexpr float kCardAfterSeconds = 0.35f;

// Shows the loading card on the black cover only once the cover has stayed fully up for a while.
class SlowLoadCard : public engine::Behaviour {
public:
    engine::Ref<ui::CanvasGroup> cover;
    SceneObject* card = nullptr;

    void Update() override {
        const bool covered = cover && cover->Alpha() >= 0.999f;
        _coveredFor = covered ? _coveredFor + engine::Time::UnscaledDeltaTime() : 0.f;
        const bool show = covered ? _coveredFor >= kCardAfterSeconds : card->ActiveSelf() && cover && cover->Alpha() > 0;
        if (card->ActiveSelf() != show) card->SetActive(show);
    }

private:
    float _coveredFor = 0;
};

void AddSceneLoader(engine::Scene& scene, const FlowAssets& assets) {
    auto* loader = SceneObject::CreateIn(scene, "SceneLoader")->AddBehaviour<startup::SceneLoader>();
    loader->mainMenuSceneReference = {std::string(MainMenuScenePath)};
    loader->loadingSceneReference = {std::string(LoadingScenePath)};
    loader->gameplaySceneReference = {std::string(GameplayScenePath)};
    loader->shopSceneReference = {std::string(ShopScenePath)};
    loader->onMainMenuLoaded = assets.onMainMenuLoaded;
    loader->onGamePlayLoaded = assets.onGamePlayLoaded;
    loader->transitionScreenTime = kTransitionScreenTime;
    loader->activationDelay = kActivationDelay;
}

// A black panel that fades over everything, with the title and a turning ring on it so a
// covered screen reads as busy; and a clear picture that catches touches meanwhile.
void AddTransition(engine::Scene& scene) {
    SceneObject* root = uikit::MakeCanvas(scene, "LevelTransition", kTransitionSortingOrder, false);
    auto* canvas = root->GetBehaviour<ui::Canvas>();
    canvas->SetEnabled(false);  // the effect turns it on
    ui::Image* black = uikit::MakeBackdrop(root, "Black", engine::Color::Black());
    SceneObject* card = uikit::MakePanel(black->Owner(), "Card");
    uikit::MakeTitle(card, {0, 120});
    uikit::MakeColorRing(card, "Spinner", {0, -110}, 150, -300);
    card->SetActive(false);
    auto* group = black->Owner()->AddBehaviour<ui::CanvasGroup>();
    auto* slowCard = black->Owner()->AddBehaviour<SlowLoadCard>();
    slowCard->cover = group;
    slowCard->card = card;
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
    SceneObject* splash = uikit::MakeCanvas(scene, "Splash", -100, false);
    uikit::MakeBackdrop(splash, "Background", render::Palette::Background);
    uikit::MakeColorRing(splash, "Ring", kRingPosition, kRingSide, -120)->Owner()->AddBehaviour<GrowIn>();
    uikit::MakeTitle(splash, kTitlePosition)->Owner()->AddBehaviour<GrowIn>()->from = 0.85f;
    Listen(*splash, assets.onMainMenuLoaded, splash, [splash] { splash->SetActive(false); });
}

bool askAsOnFirstStart = false;

// How long the game's own title stands alone at a first start.
constexpr float kTitleCardSeconds = 1.0f;

// The first step of the start-up: at a first start the game's title shows alone for a moment,
// before the companion's hand-over and the questions; later starts go on at once.
class TitleCardOperation : public startup::BaseOperationBehaviour {
public:
    NonOwning<startup::Policies*> policies = nullptr;

    void Init() override {}
    void Begin() override {
        BaseOperationBehaviour::Begin();
        if (policies && policies->IsAccepted()) return Complete();
        Invoke(kComplete, [this] { Complete(); }, kTitleCardSeconds);
    }
};

startup::SessionData* GetSessionData() { return engine::Assets::GetOrCreate<startup::SessionData>("SessionData"); }

// Puts the start-up's own saved answers back to a new player's: the privacy and consent
// questions come again and the session count starts over. Everything else is kept.
class FirstStart : public engine::Behaviour {
public:
    std::vector<Norra::Toolbox::SavedObjectBase*> savedObjects;
    void Awake() override {
        engine::Log::Info("[FirstStart] Asking the start-up questions as on a first start");
        for (auto* saved : savedObjects) {
            saved->Reset();
            saved->Init();
        }
    }
};

void AddSaveLoadManager(engine::Scene& scene) {
    const RunAssets run = GetRunAssets();
    auto* manager = SceneObject::CreateIn(scene, "SaveLoadManager")->AddBehaviour<Norra::Toolbox::SaveLoadManager>();
    const AdAssets ads = GetAdAssets();
    manager->savedObjects = {run.scoreDataSO, run.skinDataSO, ads.policies, ads.remoteAdvertisementData, GetSessionData()};
    const MetaAssets meta = GetMetaAssets();
    manager->savedObjects.insert(manager->savedObjects.end(),
                                 {meta.currencyDataSO, meta.emojiDataSO, meta.shopDataSO, meta.spinDataSO});
    for (auto* saved : GetRewardsAssets().SavedObjects()) manager->AddSavedObject(saved);
    for (auto* saved : KitSavedObjects()) manager->AddSavedObject(saved);
    if (askAsOnFirstStart)
        manager->Owner()->AddBehaviour<FirstStart>()->savedObjects = {ads.policies, GetSessionData()};
}

// The connectivity checker that later screens ask through its singleton.
void AddInternetChecker(engine::Scene& scene) {
    auto* checker = SceneObject::CreateIn(scene, "InternetChecker")->AddBehaviour<Norra::Toolbox::InternetChecker>();
    checker->connectionInfo.onConnectionAvailable = engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onConnectionAvailable");
}

Norra::Toolbox::GameEvent* Channel(const std::string& name) { return engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>(name); }

// A listener that joins its channel only when an operation enables it.
Norra::Toolbox::GameEventListener* Awaited(SceneObject& parent, Norra::Toolbox::GameEvent* channel, engine::Object* target,
                                           std::function<void()> call) {
    auto* listener = Listen(parent, channel, target, std::move(call));
    listener->SetEnabled(false);
    return listener;
}

// The consent question, asked when the mediation layer says consent rules apply and the player
// was never asked; it goes once the answer has reached the mediation layer.
void AddConsentQuestion(SceneObject& steps, const AdAssets& ads) {
    SceneObject* object = SceneObject::Create("ConsentPopup", &steps);
    auto* consent = object->AddBehaviour<startup::ConsentPopupOperation>();
    consent->policies = ads.policies;
    consent->consentPopupScene = {std::string(ConsentPopupScenePath)};
    Listen(*object, AdChannel("onTriggerUserConsentPopup"), consent, [consent] { consent->Begin(); });
    auto* answered = Awaited(*object, AdChannel("onSetUserConsentStatus"), consent, [consent] { consent->Complete(); });
    consent->onBegin.AddConfigured(answered, [answered] { answered->SetEnabled(true); });
    consent->onComplete.AddConfigured(answered, [answered] { answered->SetEnabled(false); });
}

// The outside services, started together by one channel; the step is done when the remote
// documents are handed over and the advertising consent is settled (at once where consent rules
// do not apply, else by the player's answer), so the banner exists when the menu opens.
startup::BaseOperationBehaviour* AddServiceStart(engine::Scene& scene, SceneObject& steps) {
    SceneObject* group = SceneObject::Create("Services", &steps);
    auto* consentSettled = SceneObject::Create("ConsentSettled", group)->AddBehaviour<startup::SdkOperation>();
    // An ad SDK that never starts holds the start-up no longer than the remote documents may.
    consentSettled->timeOutSeconds = static_cast<float>(engine::Config::Get<double>("/ads/consentWaitSeconds", 7));
    // The channel is raised before the mediation layer brings the ad formats up, within the same
    // call: the step completes after that call, once the banner exists.
    consentSettled->sdkInitListener = Awaited(*consentSettled->Owner(), AdChannel("onSetUserConsentStatus"), consentSettled,
                                              [consentSettled] {
                                                  consentSettled->Invoke(startup::BaseOperationBehaviour::kComplete, [consentSettled] { consentSettled->Complete(); }, 0);
                                              });

    SceneObject* object = SceneObject::Create("ServiceStart", group);
    auto* sdk = object->AddBehaviour<startup::SdkOperation>();
    sdk->triggerSdkInit = Channel("triggerSdkInit");
    // The remote documents are handed over after every fetch, failed or timed out too.
    sdk->sdkInitListener = Awaited(*object, Channel("onAllRemoteDataSet"), sdk, [sdk] { sdk->Complete(); });

    // What the trigger starts, in this order (the report sender listens to it on its own).
    SceneObject* starts = SceneObject::Create("ServiceStarts", object);
    SceneObject* facebookObject = scene.Find("FacebookInit");
    auto* facebook = facebookObject ? facebookObject->GetBehaviour<analytics::FacebookInit>() : nullptr;
    Listen(*starts, sdk->triggerSdkInit, starts, [facebook] {
        if (auto* firebase = remoteconfig::FirebaseInit::Instance()) {
            firebase->Init();
            firebase->InitFirebaseRemoteConfig();
        }
        if (auto* max = ads::AppLovinMaxManager::Instance()) max->Init();
        if (auto* ga = analytics::GAInit::Instance()) ga->Init();
        if (facebook) facebook->Init();
    });

    auto* both = group->AddBehaviour<startup::OperationSequence>();
    both->sequenceType = startup::SequenceType::Simultaneous;
    both->operations = {consentSettled, sdk};  // the wait for consent listens before the SDK starts
    return both;
}

// The start-up sequence; the loading scene shows its progress. The last step never completes,
// so its beginning is what counts for the bar. The sequence sits on an object made after its
// operations', so they are awake when it begins them.
void AddStartup(engine::Scene& scene) {
    const AdAssets ads = GetAdAssets();
    SceneObject* steps = SceneObject::CreateIn(scene, "StartupOperations");
    SceneObject::Create("OnlineServices", steps)->AddBehaviour<startup::OnlineServicesInitializer>();

    auto* title = SceneObject::Create("TitleCard", steps)->AddBehaviour<TitleCardOperation>();
    title->policies = ads.policies;
    // The companion's hand-over starts when the bridge does, so the bridge waits for the title.
    if (SceneObject* bridge = scene.Find("PlumoNativeAndroidCodeHelper")) {
        bridge->SetActive(false);
        title->onComplete.AddConfigured(bridge, [bridge] { bridge->SetActive(true); });
    }

    auto* privacy = SceneObject::Create("PrivacyPolicy", steps)->AddBehaviour<startup::PrivacyPolicyPopupOperation>();
    privacy->policies = ads.policies;
    privacy->privacyPolicyScene = {std::string(PrivacyPolicyPopupScenePath)};
    Listen(*privacy->Owner(), ads.onPoliciesAccepted, privacy, [privacy] { privacy->Complete(); });

    AddConsentQuestion(*steps, ads);
    startup::BaseOperationBehaviour* services = AddServiceStart(scene, *steps);
    // The companion-app invitation, every so many start-ups; it waits while the popup is open.
    const RewardsAssets rewards = GetRewardsAssets();
    auto* invitation =
        SceneObject::Create("PlumoAppRedirection", steps)->AddBehaviour<startup::ShowPlumoAppRedirectionPopupOperation>();
    invitation->plumoAppRedirectionData = rewards.plumoAppRedirectionData;
    invitation->sessionData = GetSessionData();
    invitation->onOpenPlumoAppRedirectionPopup = rewards.onOpenPlumoAppRedirectionPopup;
    invitation->plumoAppRedirectionPopupHideEventListener =
        Awaited(*invitation->Owner(), rewards.onPlumoAppRedirectionPopupHide, invitation, [invitation] { invitation->Complete(); });
    auto* openMenu = SceneObject::Create("FirstSceneLoading", steps)->AddBehaviour<startup::FirstSceneLoadingOperation>();

    auto* sequence =
        SceneObject::CreateIn(scene, std::string(StartupObjectName))->AddBehaviour<startup::LoadingOperationController>();
    sequence->sequenceType = startup::SequenceType::Consecutive;
    sequence->operations = {title, privacy, services, invitation, openMenu};
    for (startup::BaseOperationBehaviour* step : {static_cast<startup::BaseOperationBehaviour*>(title),
                                                  static_cast<startup::BaseOperationBehaviour*>(privacy), services,
                                                  static_cast<startup::BaseOperationBehaviour*>(invitation)})
        step->onComplete.AddConfigured(sequence, [sequence] { sequence->OnLoadingOperationComplete(); });
    openMenu->onBegin.AddConfigured(sequence, [sequence] { sequence->OnLoadingOperationComplete(); });
}
}  // namespace

void SetFirstStart(bool firstStart) { askAsOnFirstStart = firstStart; }

void BuildFirstScene(engine::Scene& scene) {
    // Links open in the desktop's browser when the game has a window and the profile allows it;
    // otherwise they are only logged.
    if (engine::Config::Get<bool>("/webPages/openInBrowser", false) && render::Presentation::HasWindow())
        engine::Application::SetUrlOpener(render::OpenInBrowser);
    SceneObject::CreateIn(scene, "Main Camera");
    SceneObject::CreateIn(scene, "GlobalSettings")->AddBehaviour<startup::GlobalSettingsManager>();
    AddSaveLoadManager(scene);
    AddInternetChecker(scene);
    AddKitServices(scene);
    AddRewardsToFirstScene(scene);
    const FlowAssets assets = GetFlowAssets();
    AddAppAudio(scene);
    AddSplash(scene, assets);
    AddSceneLoader(scene, assets);
    AddTransition(scene);
    AddAds(scene);
    FillServiceSeams();
    AddSaveNotice(scene);
    AddAdClosedNotice(scene);
    AddLinkNotice(scene);
    AddAnalytics(scene);
    AddNotifications(scene);
    AddStartup(scene);
    SceneObject::CreateIn(scene, "ArtWarmUp")->AddBehaviour<ArtWarmUp>();
}

}  // namespace app
