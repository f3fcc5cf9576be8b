/*
 * Wires the companion integration into the scenes: the invitation popup, the menu button that
 * opens it, the request sender, the run timer, the remote configuration and the score reporter.
 * The parts seldom call each other directly; they share the data assets and listen to named
 * channels. A token type set anywhere reaches the sender, the user property and the remote
 * configuration through one channel. AddRewardsToFirstScene sets up the listeners the other scenes
 * rely on, while the gameplay and menu functions add only their own piece.
 */
#include "app/rewards/RewardsScene.h"

#include "app/gameplay/Listen.h"
#include "app/rewards/RewardsAssets.h"
#include "app/scenes/AdAssets.h"
#include "app/scenes/FlowAssets.h"
#include "app/scenes/UiKit.h"
#include "ads/AdsRemoteDocuments.h"
#include "state/PurchaseInfo.h"
#include "app/gameplay/RunAssets.h"
#include "app/scenes/AnalyticsWiring.h"
#include "remoteconfig/documents/RemoteConfigController.h"
#include "rewards/FirebaseScoreEventSender.h"
#include "rewards/PlumoAppRedirectionPopup.h"
#include "rewards/PlumoNativeAndroidCodeHelper.h"
#include "rewards/PlumoPostRequestSender.h"
#include "rewards/PlumoRedirectionButtonController.h"
#include "rewards/PlumoTimerController.h"
#include "rewards/PlumoUserPropertyEventSender.h"
#include "rewards/RewardsRemoteDocuments.h"
#include "rewards/RewardsSettings.h"

namespace app {

using engine::SceneObject;
using engine::Vector2;
using render::Palette;

namespace {
constexpr int kPopupSortingOrder = 500;  // over the menu, under the transition
constexpr Vector2 kFrameSize{940, 1240};
constexpr engine::Color kPlumoViolet = engine::Color::FromHex(0x5B3FD0);

// With the companion installed and its identity handed over, the menu's invitation button has
// nothing to offer: it turns into a plain badge that says the player is signed in.
class PlumoSignedInBadge : public engine::Behaviour {
public:
    static constexpr const char* Text = "\u2713 SIGNED IN";

    // Set after the behaviour is added, which is why Update tests it for null.
    NonOwning<rewards::PlumoUser*> plumoUser = nullptr;
    engine::Ref<ui::Button> button;
    engine::Ref<ui::TextLabel> caption;

    void Update() override {
        auto* sender = rewards::PlumoPostRequestSender::Instance();
        // Polled each frame because the sender and the identity can both turn up after the menu is
        // shown. A missing id and an empty one count the same: not signed in.
        if (!sender || !sender->HasPlumoApp() || !plumoUser || plumoUser->UserId().value_or("").empty()) return;
        if (ui::Button* b = button.Get()) {
            // Turns off the button behaviour and not its object, so the shape stays visible but no
            // longer answers taps.
            b->SetEnabled(false);  // a badge, not a control
            if (auto* background = b->GetBehaviour<ui::Image>()) background->SetColor(Palette::Panel);
        }
        if (ui::TextLabel* c = caption.Get()) {
            c->SetText(Text);
            c->SetColor(Palette::Green);
        }
        // The change is made once; turning itself off ends the polling, and nothing here turns the
        // badge back into a button.
        SetEnabled(false);
    }
};
}  // namespace

SceneObject* AddPlumoAppRedirectionPopup(engine::Scene& scene) {
    const RewardsAssets assets = GetRewardsAssets();
    SceneObject* root = uikit::MakeCanvas(scene, PlumoPopupObjectName, kPopupSortingOrder);
    auto* canvas = root->GetBehaviour<ui::Canvas>();
    // Only the canvas is switched off. The root stays active, so the popup behaviour can hear its
    // channel while nothing is drawn.
    canvas->SetEnabled(false);
    uikit::MakeBackdrop(root, "Dim", engine::Color::Black().WithAlpha(0.8f), true);

    ui::Image* frame = uikit::MakeImage(root, "ContentOuter", render::Art::RoundedPanel(), {0, 0}, kFrameSize, Palette::Panel);
    frame->type = ui::Image::Type::Sliced;
    // Lets the frame itself catch taps that miss its buttons.
    frame->raycastTarget = true;
    SceneObject* content = frame->Owner();
    // Measured from the frame's centre, 420 plus half of 400 is 620, which is also half the
    // frame's height of 1240, so the strip ends flush with the top edge. A change to kFrameSize
    // has to be followed here.
    ui::Image* top = uikit::MakeImage(content, "TopBackground", render::Art::RoundedPanel(), {0, 420}, {940, 400}, kPlumoViolet);
    top->type = ui::Image::Type::Sliced;
    uikit::MakeImage(top->Owner(), "Coin", render::Art::Disc(), {0, 10}, {220, 220}, Palette::Star);
    uikit::MakeImage(top->Owner(), "Star", render::Art::Star(), {0, 10}, {130, 130}, engine::Color::White());
    // The title and description start empty; the popup is given both labels below, along with the
    // data that holds its settings.
    ui::TextLabel* title = uikit::MakeLabel(content, "TitleText", "", 64, {0, 70}, {840, 260});
    title->SetBold(true);
    title->SetWordWrapping(true);
    ui::TextLabel* description = uikit::MakeLabel(content, "DescriptionText", "", 44, {0, -170}, {820, 240});
    description->SetWordWrapping(true);
    ui::Button* redirect = uikit::MakeButton(content, "PlumoRedirectBtn", "EARN WITH PLUMO", {0, -440}, {700, 170}, Palette::Green);
    ui::Button* close = uikit::MakeButton(content, "PlumoCloseBtn", "", {400, 550}, {110, 110}, engine::Color::White());
    uikit::MakeImage(close->Owner(), "Icon", render::Art::IconSprite(render::Icon::Close), {0, 0}, {60, 60}, Palette::Background);

    // The popup gets every piece by reference and looks nothing up by name, so a part added to the
    // layout must also be assigned here if the popup is to control it.
    auto* popup = root->AddBehaviour<rewards::PlumoAppRedirectionPopup>();
    popup->plumoAppRedirectionData = assets.plumoAppRedirectionData;
    popup->canvas = canvas;
    popup->canvasScaler = root->GetBehaviour<ui::CanvasScaler>();
    popup->contentOuter = ui::RectTransform::Of(content);
    popup->contentOuterImage = frame;
    popup->topBackgroundImage = top;
    popup->landscapeTopBackgroundSprite = nullptr;  // a plain strip across the wide frame
    popup->titleText = title;
    popup->descriptionText = description;
    popup->redirectButton = redirect;
    popup->closeButton = close;
    popup->onPlumoAppRedirectionPopupHide = assets.onPlumoAppRedirectionPopupHide;
    // The popup opens only through this channel, so a button in another place needs the channel
    // and not a pointer to the popup.
    Listen(*root, assets.onOpenPlumoAppRedirectionPopup, popup, [popup] { popup->ShowPopup(); });
    return root;
}

void AddRewardsToFirstScene(engine::Scene& scene) {
    const RewardsAssets assets = GetRewardsAssets();
    const FlowAssets flow = GetFlowAssets();
    // Made before the sender, which needs a pointer to it. It shares the user and token records
    // with the sender, so an identity written by one is seen by the other.
    auto* bridge = SceneObject::CreateIn(scene, "PlumoNativeAndroidCodeHelper")->AddBehaviour<rewards::PlumoNativeAndroidCodeHelper>();
    bridge->plumoUser = assets.plumoUser;
    bridge->playerTokenData = assets.playerTokenData;

    SceneObject* senderObject = SceneObject::CreateIn(scene, "PlumoPostRequestSender");
    auto* sender = senderObject->AddBehaviour<rewards::PlumoPostRequestSender>();
    sender->androidOfferKeyId = rewards::RewardsSettings::AndroidOfferKeyId();
    sender->iosOfferKeyId = rewards::RewardsSettings::IosOfferKeyId();
    sender->plumoUser = assets.plumoUser;
    sender->playerTokenData = assets.playerTokenData;
    sender->plumoPostRequestData = assets.plumoPostRequestData;
    sender->plumoNativeAndroidCodeHelper = bridge;
    sender->onUserTypeChange = assets.onUserTypeChange;
    const AdAssets ads = GetAdAssets();
    sender->interstitialAdsInfo = ads.interstitialInfo;
    sender->rewardedAdsInfo = ads.rewardedInfo;
    // Found by name, so the purchase state is the same object for everyone who asks for
    // "PurchaseInfo".
    sender->purchaseInfo = engine::Assets::GetOrCreate<analytics::PurchaseInfo>("PurchaseInfo");
    // A rewarded ad that paid, an interstitial that was watched to its end.
    Listen(*senderObject, AdChannel("onRewardedAdRecivedReward"), sender, [sender] { sender->SendRewardedPostRequest(); });
    Listen(*senderObject, AdChannel("onInterstitialAdHidden"), sender, [sender] { sender->SendInterstitialPostRequest(); });
    // The services start, and again once the companion has handed the identity over.
    Listen(*senderObject, assets.triggerSdkInit, sender, [sender] { sender->InitAndroid(); });
    // InitAndroid can therefore run more than once in a session, and must keep working when it is
    // repeated.
    Listen(*senderObject, assets.onSetPlayerTokenType, sender, [sender] { sender->InitAndroid(); });

    SceneObject* timerObject = SceneObject::CreateIn(scene, "PlumoTimerController");
    auto* timer = timerObject->AddBehaviour<rewards::PlumoTimerController>();
    timer->plumoTimer = assets.plumoTimer;
    // Runs are what the timer counts.
    Listen(*timerObject, flow.onGamePlayLoaded, timer, [timer] { timer->ContinueTimer(); });
    // Loading the menu stops the count and loading the gameplay scene resumes it, so time spent in
    // the menu is left out.
    Listen(*timerObject, flow.onMainMenuLoaded, timer, [timer] { timer->StopTimer(); });

    SceneObject* propertyObject = SceneObject::CreateIn(scene, "PlumoUserPropertyEventSender");
    auto* property = propertyObject->AddBehaviour<rewards::PlumoUserPropertyEventSender>();
    property->playerTokenData = assets.playerTokenData;
    Listen(*propertyObject, assets.onSetPlayerTokenType, property, [property] { property->OnUserTypeChange(); });
    // Both channels lead to the same handler, since either one can mean that the reported user
    // type is out of date.
    Listen(*propertyObject, assets.onUserTypeChange, property, [property] { property->OnUserTypeChange(); });

    AddRemoteConfigController(scene);
    AddPlumoAppRedirectionPopup(scene);
}

void AddRemoteConfigController(engine::Scene& scene) {
    const RewardsAssets assets = GetRewardsAssets();
    SceneObject* object = SceneObject::CreateIn(scene, "RemoteConfigController");
    auto* controller = object->AddBehaviour<remoteconfig::RemoteConfigController>();
    controller->onAllRemoteDataSet = engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onAllRemoteDataSet");
    // The documents are registered before the fetch listeners below, so that the Init they trigger
    // finds them all. The targets are the shared assets: the checkpoints filled here are the ones
    // AddRewardsToGameplay gives to the score reporter.
    ads::AddRemoteDocuments(*controller, GetAdAssets().remoteAdvertisementData, assets.playerTokenData);
    rewards::AddRemoteDocuments(*controller, assets.firebaseScoreCheckpointDataSO, assets.plumoPostRequestData,
                                assets.plumoAppRedirectionData);
    // After every fetch, good or failed, so that the start-up never waits in vain.
    for (const char* fetched : {"onRemoteConfigFetchCompleted", "onRemoteConfigFetchFailed"})
        Listen(*object, engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>(fetched), controller, [controller] { controller->Init(); });
    // The ad document follows the token type.
    Listen(*object, assets.onUserTypeChange, controller, [controller] { controller->FetchTokenDependentData(); });
    // Repeats the fetch for a newly set token type as well as a changed user type, because the two
    // are announced on separate channels.
    Listen(*object, assets.onSetPlayerTokenType, controller, [controller] { controller->FetchTokenDependentData(); });
}

void AddRewardsToGameplay(engine::Scene& scene) {
    const RewardsAssets assets = GetRewardsAssets();
    const RunAssets run = GetRunAssets();
    SceneObject* object = SceneObject::CreateIn(scene, "FirebaseScoreEventSender");
    auto* reporter = object->AddBehaviour<rewards::FirebaseScoreEventSender>();
    // The same checkpoint record the remote configuration writes to, so fetched targets apply
    // without passing them along.
    reporter->firebaseScoreCheckpointData = assets.firebaseScoreCheckpointDataSO;
    reporter->firebaseScoreParameter = GetAnalyticsAssets().firebaseScoreParameter;
    reporter->onFirebaseTargetReached = assets.onFirebaseTargetReached;
    reporter->scoreData = run.scoreDataSO;
    reporter->playData = assets.playDataSO;
    // Checks on score changes instead of every frame; the reporter reads the score from scoreData,
    // as the channel carries no value.
    Listen(*object, run.onCurrentScoreChanged, reporter, [reporter] { reporter->OnGameScoreChanged(); });
}

void AddPlumoRedirectionButton(SceneObject* panel, Vector2 position) {
    const RewardsAssets assets = GetRewardsAssets();
    ui::Button* button = uikit::MakeButton(panel, PlumoMenuButtonName, "EARN REWARDS", position, {380, 110}, kPlumoViolet);
    // The controller and the badge share the button's object: the controller opens the popup
    // through its channel, and the badge later switches the button off once the player is signed
    // in.
    auto* controller = button->Owner()->AddBehaviour<rewards::PlumoRedirectionButtonController>();
    controller->plumoAppRedirectionData = assets.plumoAppRedirectionData;
    controller->redirectionButton = button;
    controller->onOpenPlumoAppRedirectionPopup = assets.onOpenPlumoAppRedirectionPopup;
    auto* badge = button->Owner()->AddBehaviour<PlumoSignedInBadge>();
    badge->plumoUser = assets.plumoUser;
    badge->button = button;
    // Depends on MakeButton naming its label child "Caption". The result of Find is used
    // unchecked, so renaming that child means changing this line too.
    badge->caption = button->Owner()->Find("Caption")->GetBehaviour<ui::TextLabel>();
}

}  // namespace app
