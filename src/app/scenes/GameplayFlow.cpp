/*
 * Lays the pause, continue and game-over panels over a run and ties them to it. Buttons call
 * handlers on one GameUIController, which holds the panels, their dims and the channels; a
 * RunPause listens to the stop and continue channels on the run's side. Events of the run come
 * back through listeners on a separate object. Score, best and ball picture are written when a
 * panel is shown, not when it is built. AddGameplayFlow is the entry, and its order matters
 * because later steps use what earlier ones made.
 */
#include <string>

#include "app/gameplay/Listen.h"
#include "app/gameplay/RunAssets.h"
#include "app/gameplay/RunPause.h"
#include "app/scenes/AdAssets.h"
#include "app/scenes/BalanceCounter.h"
#include "app/scenes/Confetti.h"
#include "app/scenes/ConnectionGate.h"
#include "app/scenes/Motion.h"
#include "app/scenes/FlowAssets.h"
#include "app/scenes/MetaAssets.h"
#include "app/scenes/PanelKit.h"
#include "app/scenes/SceneAudio.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/StarFlight.h"
#include "app/scenes/UiKit.h"
#include "gameplay/field/ObstacleSpawn.h"
#include "gameplay/score/NewBestWatch.h"
#include "meta/flow/GameUIController.h"
#include "app/kit/KitAssets.h"
#include "meta/currency/CurrencyController.h"
#include "platform/ui/BackKey.h"

namespace app {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using gameplay::GameUIController;
using meta::AudioController;
using render::Icon;
using render::Palette;

namespace {
constexpr int kPanelsSortingOrder = 10;   // over the run's labels
constexpr int kContinuePrice = 100;
constexpr int kEarnedStars = 20;  // flying stars of the extra-star reward
constexpr int kSpentStars = 12;   // of a continue paid with stars
constexpr Vector2 kWide{640, 150};
constexpr Vector2 kLink{460, 100};

// The controller is both the configured target and the object the handler runs on. It is captured
// as a plain pointer, so it has to live as long as the button can be pressed.
void Bind(ui::Button* button, GameUIController* ui, void (GameUIController::*handler)()) {
    button->onClick.AddConfigured(ui, [ui, handler] { (ui->*handler)(); });
}

// A plain text button, for declining.
ui::Button* TextButton(SceneObject* parent, const char* name, const char* caption, Vector2 position) {
    ui::Button* button = uikit::MakeButton(parent, name, caption, position, kLink, Palette::Panel);
    button->Owner()->Find("Caption")->GetBehaviour<ui::TextLabel>()->SetColor({0.7f, 0.7f, 0.78f, 1});
    return button;
}

// The caption of a button, to write the price into.
ui::TextLabel* Caption(ui::Button* button) { return button->Owner()->Find("Caption")->GetBehaviour<ui::TextLabel>(); }

// The back key target sits on RESUME, not on MENU, so it belongs to the choice that keeps the run.
void MakePausePanel(SceneObject* canvas, GameUIController* ui) {
    SceneObject* panel = MakeCard(canvas, "PausePanel", "PAUSED", {880, 820});
    ui::Button* resume = uikit::MakeIconButton(panel, "ResumeBtn", "RESUME", Icon::Play, {0, 40}, kWide, Palette::Green);
    Bind(resume, ui, &GameUIController::OnContinueGameplayBtnClicked);
    resume->Owner()->AddBehaviour<ui::BackKeyTarget>();
    Bind(uikit::MakeIconButton(panel, "PauseMenuBtn", "MENU", Icon::Home, {0, -160}, kWide, Palette::Blue), ui,
         &GameUIController::OnReturnMenuBtnClicked);
    ui->pausePanel = panel;
}

// Two cards for the same moment after a loss, one paid with stars and one with a video; both
// decline through the same handler. Positions are left at zero here because StackCard gets the
// rows afterwards.
void MakeContinueOffers(SceneObject* canvas, GameUIController* ui) {
    SceneObject* withStars = MakeCard(canvas, "ContinueWithStarPanel", "CONTINUE?");
    ui::TextLabel* info = uikit::MakeLabel(withStars, "Info", "Go on from your last checkpoint", 48, {});
    meta::StarAmountView* balance = MakeBalanceCounter(withStars, {}, {360, 90});
    ui::Button* pay = uikit::MakeButton(withStars, "ContinueStarBtn", "", {}, kWide, Palette::Yellow);
    // The button is made with an empty caption; the controller gets the label and the price
    // separately.
    ui->continuePriceText = Caption(pay);
    Bind(pay, ui, &GameUIController::OnContinueWithStarBtnClicked);
    ui::Button* noThanks = TextButton(withStars, "NoThanksStarBtn", "NO THANKS", {});
    Bind(noThanks, ui, &GameUIController::OnNoThanksBtnClicked);
    noThanks->Owner()->AddBehaviour<ui::BackKeyTarget>();
    // The rows are handed over from top to bottom. This has to come before info is pointed at the
    // second card's label.
    StackCard(withStars, {info->Owner(), balance->Owner(), pay->Owner(), noThanks->Owner()});
    ui->continueWithStarPanel = withStars;

    SceneObject* byAd = MakeCard(canvas, "ContinueWithoutStarPanel", "CONTINUE?");
    info = uikit::MakeLabel(byAd, "Info", "Watch a short video to go on", 48, {});
    ui::Image* ball = uikit::MakeImage(byAd, "Ball", nullptr, {}, {130, 130});
    // The picture is made without a sprite and gets one each time the card shows. The lambda keeps
    // the skin data, not the index, so a skin changed since the scene was built is still drawn
    // correctly.
    byAd->AddBehaviour<OnShown>()->onShown = [ball, skin = GetRunAssets().skinDataSO] {
        ball->SetSprite(render::Art::Ball(skin->SkinIndex(), 0));
    };
    ui::Button* watch = uikit::MakeAdButton(byAd, "ContinueAdBtn", "CONTINUE", {}, kWide, Palette::Green);
    Bind(watch, ui, &GameUIController::OnContinueWithoutStarBtnClicked);
    ui::Button* decline = TextButton(byAd, "NoThanksAdBtn", "NO THANKS", {});
    Bind(decline, ui, &GameUIController::OnNoThanksBtnClicked);
    decline->Owner()->AddBehaviour<ui::BackKeyTarget>();
    StackCard(byAd, {info->Owner(), ball->Owner(), watch->Owner(), decline->Owner()});
    ui->continueWithoutStarPanel = byAd;
}

// The score, the best line and the confetti are set from the OnShown callback, because the result
// is not known while the scene is being built. The watch may be null; the panel then shows the
// plain best score.
void MakeFinishPanel(SceneObject* canvas, GameUIController* ui, gameplay::ScoreDataSO* score,
                     gameplay::NewBestWatch* watch) {
    SceneObject* panel = MakeCard(canvas, "FinishPanel", "GAME OVER", {880, 1160});
    uikit::MakeLabel(panel, "ScoreCaption", "SCORE", 44, {0, 330});
    ui::TextLabel* scoreText = uikit::MakeLabel(panel, "Score", "0", 130, {0, 230});
    scoreText->SetBold(true);
    ui::TextLabel* bestText = uikit::MakeLabel(panel, "Best", "", 44, {0, 120});
    bestText->SetColor(Palette::Star);
    // Made this early because the callback below captures it. That leaves it behind the buttons
    // added later, so the end of the function moves it to the front.
    Confetti* confetti = MakeConfetti(panel, "Confetti", {0, 230});
    panel->AddBehaviour<OnShown>()->onShown = [score, scoreText, bestText, confetti, watch] {
        scoreText->SetText(std::to_string(score->CurrentScore()));
        if (watch && watch->IsNewBest()) {
            // The record fell in this run: the line says so and the panel celebrates.
            bestText->SetText("NEW BEST!");
            bestText->SetFontSize(64);
            confetti->Burst();
            Punch(bestText->Owner(), 1.25f, 0.5f);
        } else {
            // With a current score of 37, a best of 52 and no new record, the panel reads 37 and
            // "BEST  52". The size is set in both branches because the label is reused: without it
            // a line once enlarged to 64 would stay so at the next showing.
            bestText->SetText("BEST  " + std::to_string(score->BestScore()));
            bestText->SetFontSize(44);
        }
    };
    ui::Button* earn = uikit::MakeAdButton(panel, "ExtraStarBtn", "", {0, -10}, kWide, Palette::Yellow);
    ui->rewardedEarnPrizeText = Caption(earn);
    uikit::AddSignBefore(ui->rewardedEarnPrizeText.Get(), "+");
    ui->rewardedEarnBtn = earn;
    Bind(earn, ui, &GameUIController::OnRewardedEarnBtnClicked);
    Bind(uikit::MakeIconButton(panel, "RetryBtn", "RETRY", Icon::Retry, {0, -200}, kWide, Palette::Green), ui,
         &GameUIController::OnRetryBtnClicked);
    ui::Button* menu = uikit::MakeIconButton(panel, "MenuBtn", "MENU", Icon::Home, {0, -390}, kWide, Palette::Blue);
    Bind(menu, ui, &GameUIController::OnReturnMenuBtnClicked);
    menu->Owner()->AddBehaviour<ui::BackKeyTarget>();
    confetti->transform().SetAsLastSibling();  // over the buttons
    ui->finishPanel = panel;
}

// The pause button and the balance over the run's labels; the button shows while no panel does.
// Returns the balance.
SceneObject* MakeRunButtons(SceneObject* canvas, GameUIController* ui) {
    SceneObject* holder = ui::NewUIObject("PauseHolder", canvas);
    ui::RectTransform::Of(holder)->Stretch();
    ui::Button* pause = uikit::MakeButton(holder, "PauseBtn", "", {-445, 860}, {130, 130}, Palette::Panel);
    uikit::MakeImage(pause->Owner(), "Icon", render::Art::IconSprite(Icon::Pause), {0, 0}, {70, 70});
    pause->onClick.AddConfigured(ui, [ui] { ui->OnPauseBtnClicked(); });
    // The check sits on the holder while its target is the button, so hiding the button leaves the
    // object that carries the check active.
    auto* visibility = holder->AddBehaviour<ShowWhile>();
    visibility->target = pause->Owner();
    // The panel fields are read at each call, not at wiring, since the panels are built after this
    // function returns; a field still empty counts as closed. With the pause panel open the first
    // test returns false and the button hides.
    visibility->when = [ui] {
        for (const auto* panel : {&ui->pausePanel, &ui->continueWithStarPanel, &ui->continueWithoutStarPanel,
                                  &ui->finishPanel})
            if (*panel && (*panel)->ActiveSelf()) return false;
        return true;
    };
    return MakeBalanceCounter(canvas, {-220, 860}, {270, 90})->Owner();
}

// Stars fly into the balance when the extra-star reward is paid, and out of it to the button
// that paid a continue. The balance draws over the panels' dimming so that it can be seen.
void AddStarFlights(SceneObject* canvas, GameUIController* ui, SceneObject* balance) {
    // The balance was made before the dims and the cards, so until this call it lies behind them.
    balance->transform().SetAsLastSibling();
    // Needs MakeFinishPanel to have run, as that is where rewardedEarnBtn is set. The earned stars
    // go from this button to the balance; the spent ones below take the balance as their start.
    auto* earned = AddStarFlight(canvas, ui->rewardedEarnBtn->Owner(), balance, kEarnedStars);
    ui->onStarsEarned.AddConfigured(earned, [earned] { earned->Begin(); });
    // Found by path, so the names must stay equal to those given in MakeContinueOffers, and that
    // function must have run.
    SceneObject* pay = canvas->Find("ContinueWithStarPanel/ContinueStarBtn");
    auto* spent = AddStarFlight(canvas, balance, pay, kSpentStars);
    ui->onStarsSpent.AddConfigured(spent, [spent] { spent->Begin(); });
}


// The run stops and goes on with the panels; collected stars go into the balance.
void WireRun(engine::Scene& scene, SceneObject& listeners, GameUIController* ui, const RunAssets& run,
             const MetaAssets& meta) {
    auto* pause = listeners.AddBehaviour<RunPause>();
    // The run's objects are looked up by name and used at once, so Player, Feedback, RunFlow,
    // Canvas/TapHint and ObstacleField have to be in the scene before this is called.
    SceneObject* ball = scene.Find("Player");
    pause->move = ball->GetBehaviour<gameplay::PlayerMove>();
    pause->freeze = scene.Find("Feedback")->GetBehaviour<gameplay::FieldFreeze>();
    pause->startOnTap = scene.Find("RunFlow")->GetBehaviour<StartOnTap>();
    pause->hint = scene.Find("Canvas/TapHint")->GetBehaviour<ui::TextLabel>();
    Listen(listeners, run.onFailGame, ui, [ui] { ui->OnFailGame(); });
    // The panels' controller and the connection popup hold these same two channels, so one
    // RunPause answers to both.
    Listen(listeners, meta.onStopGameplay, pause, [pause] { pause->Stop(); });
    Listen(listeners, meta.onContinueGameplay, pause, [pause] { pause->GoOn(); });
    auto* onContinue = Listen(listeners, run.onContinueGame, pause, [pause] { pause->Respawned(); });
    auto* field = scene.Find("ObstacleField")->GetBehaviour<gameplay::ObstacleSpawn>();
    // Hung on the same listener as Respawned, so a single continue event reaches both the pause
    // and the obstacle field.
    onContinue->Response.AddConfigured(field, [field] { field->RefreshLastObstacle(); });

    auto* currency = listeners.AddBehaviour<meta::CurrencyController>();
    currency->currencyDataSO = meta.currencyDataSO;
    // Each collected star adds one to the balance, so three stars raise it by 3. The second
    // listener on the channel makes a separate call, which does not go through the currency
    // controller.
    Listen(listeners, run.onStarCollected, currency, [currency] { currency->ChangeStarAmount(1); });
    Listen(listeners, run.onStarCollected, &listeners, [] { AddCollectedStar(); });
}
}  // namespace

// The controller comes first because the builders store their parts in it. The run buttons follow,
// then the dims, then the cards, since later children of a canvas draw over earlier ones. The star
// flights need the finished cards, and WireRun needs the controller.
void AddGameplayFlow(engine::Scene& scene) {
    AddMetaSaveLoadManager(scene);  // saves of a scene loaded alone; otherwise the first scene's
    const RunAssets run = GetRunAssets();
    const MetaAssets meta = GetMetaAssets();
    // Pairs a channel of the run with the AudioController method to play for it; a new sound needs
    // one more pair.
    AddSceneSounds(scene, {{run.onTapToBall, &AudioController::PlayTapToBallSound},
                           {run.onFailGame, &AudioController::PlayFailSound},
                           {run.onStarCollected, &AudioController::PlayCollectStarSound},
                           {run.onChangeColor, &AudioController::PlayChangeColorSound}});

    SceneObject* canvas = uikit::MakeCanvas(scene, "PanelsCanvas", kPanelsSortingOrder);
    auto* ui = canvas->AddBehaviour<GameUIController>();
    ui->currencyDataSO = meta.currencyDataSO;
    ui->remoteAdvertisementData = GetAdAssets().remoteAdvertisementData;
    ui->continuePrice = kContinuePrice;
    ui->onContinueGame = run.onContinueGame;
    ui->onContinueGameplay = meta.onContinueGameplay;
    ui->onStopGameplay = meta.onStopGameplay;
    ui->onClickedButton = GetFlowAssets().onClickedButton;
    SceneObject* balance = MakeRunButtons(canvas, ui);
    // Both dims are made after the run buttons and before the cards, so they cover the former and
    // stay behind the latter. The one for the finish panel is more opaque, 0.88 against 0.6, and
    // hides more of the run.
    ui->ingamePanelBG = MakeDim(canvas, "IngamePanelBG", {0, 0, 0, 0.6f})->Owner();
    ui->finishPanelBG = MakeDim(canvas, "FinishPanelBG", {0.05f, 0.05f, 0.08f, 0.88f})->Owner();
    MakePausePanel(canvas, ui);
    MakeContinueOffers(canvas, ui);
    // A scene without a Score object still gets its finish panel; the watch is then null and no
    // record is celebrated.
    SceneObject* scoreKeeper = scene.Find("Score");
    MakeFinishPanel(canvas, ui, run.scoreDataSO,
                    scoreKeeper ? scoreKeeper->GetBehaviour<gameplay::NewBestWatch>() : nullptr);
    AddStarFlights(canvas, ui, balance);
    // The popup has a canvas of its own with sorting order 20, above the 10 used for the panels
    // here.
    AddConnectionGate(scene);

    // The listeners live on an object outside the canvas, so hiding a panel does not touch them.
    SceneObject* listeners = SceneObject::CreateIn(scene, "FlowListeners");
    WireRun(scene, *listeners, ui, run, meta);
    // The back key pauses a run in play.
    auto* back = listeners->AddBehaviour<ui::BackKeyTarget>();
    // Does nothing while the controller reports a waiting loss, so the pause panel cannot be
    // opened from here in that state. The four panels carry back key targets of their own on one
    // of their buttons.
    back->onBack.AddConfigured(ui, [ui] {
        if (!ui->IsLossWaiting()) ui->OnPauseBtnClicked();
    });
}

}  // namespace app
