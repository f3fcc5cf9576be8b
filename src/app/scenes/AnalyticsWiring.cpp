/*
 * Creates the analytics assets and services, and turns clicks, shown panels and the run's start
 * into named channels. Channels are looked up by name in the shared asset store, so the side that
 * raises one and the side that listens meet without knowing each other. AddAnalytics creates the
 * assets first and the event subscriber last; the menu and run functions attach to objects that
 * already exist when they are called.
 */
#include "app/scenes/AnalyticsWiring.h"

#include "analytics/AdjustTokenController.h"
#include "analytics/AnalyticsEventSubscriber.h"
#include "analytics/BaseEventController.h"
#include "analytics/FacebookInit.h"
#include "analytics/GAInit.h"
#include "app/gameplay/RunAssets.h"
#include "app/gameplay/RunFlow.h"
#include "app/kit/KitAssets.h"
#include "platform/engine/Assets.h"
#include "platform/ui/Selectable.h"
#include "remoteconfig/FirebaseInit.h"

namespace app {

using engine::Assets;
using engine::SceneObject;
using Norra::Toolbox::GameEvent;

namespace {
GameEvent* Channel(const std::string& name) { return Assets::GetOrCreate<GameEvent>(name); }

analytics::StringEventParameter* TextParameter(const std::string& name, const std::string& key) {
    return Assets::GetOrCreate<analytics::StringEventParameter>(name, [&](analytics::StringEventParameter& p) { p.key = key; });
}

// Raises a channel whenever its object is shown.
class RaiseWhenShown : public engine::Behaviour {
public:
    GameEvent* channel = nullptr;
    void OnEnable() override {
        // The channel is assigned after AddBehaviour returns, so an enabling that happens during
        // the add finds it null and raises nothing.
        if (channel) channel->Invoke();
    }
};

template <class T>
T* Service(engine::Scene& scene, const char* name) {
    return SceneObject::CreateIn(scene, name)->AddBehaviour<T>();
}

// The channels the game's event files name that other parts of the scene data raise: the menu's
// buttons and panels, the ad formats' results.
constexpr const char* kRaisedElsewhere[] = {
    "onPlayBtnClicked", "onSkinsBtnClicked", "onSpinBtnClicked", "onSettingsBtnClicked", "onMusicBtnClicked",
    "onSoundBtnClicked", "onPrivacyBtnClicked", "onTermsBtnClicked", "onSettingsBackBtnClicked",
    "onSpinBackBtnClicked", "onMenuPanelShown", "onSettingsPanelShown", "onSpinPanelShown",
    "onInterstitialAdDisplayed", "onRewardedAdDisplayed", "onRewardedAdRecivedReward",
    "onInterstitialAdRevenuePaid", "onRewardedAdRevenuePaid", "onFailGame"};
}  // namespace

AnalyticsAssets GetAnalyticsAssets() {
    // Looking a name up creates its channel, so the event files can name these before the menu or
    // the ads have been built.
    for (const char* name : kRaisedElsewhere) Channel(name);
    AnalyticsAssets a{};
    a.onRunStarted = Channel("onRunStarted");
    a.onFirebaseTargetReached = Channel("onFirebaseTargetReached");
    a.runProgression = TextParameter("RunProgressionParameter", "progression");
    a.runProgression->SetParameterValue("run");
    a.runScore = Assets::GetOrCreate<RunScoreParameter>("RunScoreParameter", [](RunScoreParameter& p) {
        p.key = "score";
        p.scoreDataSO = GetRunAssets().scoreDataSO;
    });
    // Shares the key "score" with RunScoreParameter but is a separate text asset, and gets no
    // value here.
    a.firebaseScoreParameter = TextParameter("FirebaseScoreParameter", "score");
    a.adjustEventHandler = Assets::GetOrCreate<analytics::AdjustEventHandler>("AdjustEventHandler");
    a.testDeviceHandler = Assets::GetOrCreate<analytics::TestDeviceHandler>("TestDeviceHandler");
    GetKitAssets();  // the stars' resource record and channel
    return a;
}

void AddAnalytics(engine::Scene& scene) {
    const AnalyticsAssets assets = GetAnalyticsAssets();
    Service<analytics::BaseEventController>(scene, "BaseEventController");
    auto* firebase = Service<remoteconfig::FirebaseInit>(scene, "FirebaseInit");
    firebase->onFirebaseInitialized = Channel("onFirebaseInitialized");
    firebase->onRemoteConfigFetchCompleted = Channel("onRemoteConfigFetchCompleted");
    firebase->onRemoteConfigFetchFailed = Channel("onRemoteConfigFetchFailed");
    auto* ga = Service<analytics::GAInit>(scene, "GAInit");
    ga->onGameAnalyticsInitialized = Channel("onGameAnalyticsInitialized");
    auto* facebook = Service<analytics::FacebookInit>(scene, "FacebookInit");
    facebook->onFacebookInitialized = Channel("onFacebookInitialized");
    facebook->OnFacebookInitializedFailed = Channel("OnFacebookInitializedFailed");
    Service<analytics::AdjustTokenController>(scene, "AdjustTokenController")->adjustEventHandler = assets.adjustEventHandler;
    // Made last: the channels and parameters its event files name exist by now.
    Service<analytics::AnalyticsEventSubscriber>(scene, "AnalyticsEventSubscriber");
}

// Goes once over the buttons found under root, so call it after the menu is built: a button added
// later raises no channel. A panel passed in gets the raising behaviour on its own object.
void AddMenuAnalytics(SceneObject* root, std::initializer_list<SceneObject*> panels) {
    for (ui::Button* button : root->GetBehavioursInChildren<ui::Button>(true)) {
        // The object's name decides the channel: "PlayBtn" gives "onPlayBtnClicked". Renaming a
        // button therefore moves its clicks to a channel that the event files may not name.
        GameEvent* channel = Channel("on" + button->Owner()->Name() + "Clicked");
        button->onClick.AddConfigured(channel, [channel] { channel->Invoke(); });
    }
    // A panel named "MenuPanel" raises "onMenuPanelShown".
    for (SceneObject* panel : panels) panel->AddBehaviour<RaiseWhenShown>()->channel = Channel("on" + panel->Name() + "Shown");
}

// Asks for the assets again and gets the same onRunStarted channel that the first scene made,
// since the lookup is by name.
void AddRunAnalytics(engine::Scene& scene) {
    GameEvent* started = GetAnalyticsAssets().onRunStarted;
    // Searches the root objects alone; a StartOnTap on a child object would not be connected.
    for (SceneObject* o : scene.RootObjects())
        if (auto* start = o->GetBehaviour<StartOnTap>()) start->onRunStart.AddConfigured(started, [started] { started->Invoke(); });
}

}  // namespace app
