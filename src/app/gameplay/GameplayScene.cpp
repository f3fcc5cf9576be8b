/*
 * Puts the gameplay scene together in code: objects are created, given behaviours and pointed at
 * one another, after which the run is driven by taps, contacts and channels. BuildGameplayScene
 * collects the parts in a Run while it creates them. Wire and WireFeedback then turn that Run into
 * listeners on the channels of RunAssets, using its pointers unchecked, so they come after the
 * parts are made. Score labels, score controller and pace share one score data object, which is
 * how a star reaches them.
 */
#include "app/gameplay/GameplayScene.h"

#include <string>

#include "app/gameplay/Designs.h"
#include "app/gameplay/Listen.h"
#include "app/gameplay/Pace.h"
#include "app/gameplay/RunAssets.h"
#include "app/gameplay/RunFlow.h"
#include "gameplay/ball/CheckPointController.h"
#include "gameplay/ball/PlayerMove.h"
#include "gameplay/contact/PlayerCollision.h"
#include "gameplay/feedback/BurstSpawner.h"
#include "gameplay/feedback/CameraShake.h"
#include "gameplay/feedback/FieldFreeze.h"
#include "gameplay/feedback/PunchScale.h"
#include "gameplay/feedback/ScreenFlash.h"
#include "gameplay/field/ObstacleSpawn.h"
#include "app/scenes/Motion.h"
#include "gameplay/score/CameraFollow.h"
#include "gameplay/score/NewBestWatch.h"
#include "gameplay/score/ParticleController.h"
#include "gameplay/score/ScoreController.h"
#include "gameplay/score/ScoreView.h"
#include "platform/engine/Prefs.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/render/Art.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "toolbox/events/BaseGameEvent.h"

namespace app {

using engine::SceneObject;

namespace {
// Also places the kill zone, so a change of the view's height moves the zone along with the lower
// edge.
constexpr float kViewHalfHeight = 5;
// The camera follows the ball one unit below the middle of the view (60 % down the screen). The
// ball waits lower, below height 0 where the following begins, so the whole first obstacle is in
// view and the first leaps carry the ball up the screen before the field starts to slide.
constexpr float kCameraStartY = 1;
// With the camera at 1 the ball waits 2.4 units below the middle of the view and 2.6 above its
// lower edge at -4. It has 1.4 units to climb before it reaches height 0.
constexpr float kBallStartY = -1.4f;
// Added to the ball's height, this puts the field's start point at -1.05.
constexpr float kFieldStartAboveBall = 0.35f;

// The kill zone is a child of the camera, so it rises with the view and stays just under it
// however high the run gets.
SceneObject* MakeCamera(engine::Scene& scene, SceneObject* ball) {
    SceneObject* camera = SceneObject::CreateIn(scene, "Main Camera");
    camera->transform().SetPosition({0, kCameraStartY, -10});
    auto* view = camera->AddBehaviour<render::Camera>();
    view->orthographicSize = kViewHalfHeight;
    view->backgroundColor = render::Palette::Background;
    camera->AddBehaviour<gameplay::CameraFollow>()->player = ball;
    camera->AddBehaviour<gameplay::CameraShake>();  // after the follow
    camera->AddBehaviour<gameplay::ScreenFlash>()->camera = view;

    SceneObject* killZone = SceneObject::Create("KillZone", camera);
    killZone->SetTag("PlayerDestroy");
    // The 10 in z cancels the camera's -10 and brings the zone back to the field's plane. The
    // centre lies 5.8 below the camera and the box is 1 high, so its upper edge is 0.3 under the
    // view's lower edge.
    killZone->transform().SetLocalPosition({0, -kViewHalfHeight - 0.8f, 10});
    auto* trigger = killZone->AddBehaviour<engine::BoxCollider2D>();
    trigger->SetIsTrigger(true);
    // On the field's layer the zone still meets the ball, but not the obstacles it passes on the
    // way up.
    trigger->SetLayer(RunLayers::Field);
    // Far wider than the view, so a ball that falls near a side still lands in it.
    trigger->SetSize({14, 1});
    return camera;
}

// One point serves as both anchor and pivot, so `position` is the offset between matching points
// of label and canvas. For example {1, 1} with {-50, -40} sets the label's top right corner 50
// left of and 40 below the canvas's. The box height follows the font: a size of 120 gives 168.
ui::TextLabel* Label(SceneObject& canvas, const char* name, engine::Vector2 anchor, engine::Vector2 position,
                     float size, ui::TextAlignment alignment) {
    SceneObject* o = SceneObject::Create(name, &canvas);
    auto* rect = ui::RectTransform::Of(o);
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    rect->SetSizeDelta({700, size * 1.4f});
    rect->SetAnchoredPosition(position);
    auto* label = o->AddBehaviour<ui::TextLabel>();
    label->SetFontSize(size);
    label->SetAlignment(alignment);
    label->SetBold(true);
    label->SetColor(render::Palette::Text);
    // The labels are only for reading; a tap that lands on one must not be taken by it.
    label->raycastTarget = false;
    return label;
}

// What the wiring needs of the labels. The hint and the rule are kept as whole objects because
// they are shown and hidden, not rewritten.
struct Labels {
    gameplay::ScoreView* score;
    gameplay::BestScoreView* best;
    SceneObject* tapHint;
    SceneObject* rule;
    PopToast* newBest;
};

constexpr const char* kRuleText = "Pass through your own colour";
constexpr std::string_view kRuleSeenKey = "HasSeenColourRule";  // a preference, as the sound switches are

Labels MakeLabels(engine::Scene& scene, const RunAssets& assets) {
    SceneObject* canvas = SceneObject::CreateIn(scene, "Canvas");
    canvas->AddBehaviour<ui::Canvas>();
    canvas->AddBehaviour<ui::CanvasScaler>();

    // Nothing shades the top of the field: the next obstacle shows in full colour as it comes.
    auto* scoreLabel = Label(*canvas, "Score", {0.5f, 1}, {0, -45}, 120, ui::TextAlignment::Top);
    // WireFeedback looks this behaviour up on the score label's object, so it has to stay on the
    // same object as the ScoreView.
    scoreLabel->Owner()->AddBehaviour<gameplay::PunchScale>();
    auto* score = scoreLabel->Owner()->AddBehaviour<gameplay::ScoreView>();
    score->scoreDataSO = assets.scoreDataSO;
    score->scoreText = scoreLabel;

    Label(*canvas, "BestCaption", {1, 1}, {-50, -40}, 40, ui::TextAlignment::TopRight)->SetText("BEST");
    auto* bestLabel = Label(*canvas, "BestScore", {1, 1}, {-50, -90}, 64, ui::TextAlignment::TopRight);
    auto* best = bestLabel->Owner()->AddBehaviour<gameplay::BestScoreView>();
    best->scoreDataSO = assets.scoreDataSO;
    best->scoreText = bestLabel;

    // Under the waiting ball.
    auto* hint = Label(*canvas, "TapHint", {0.5f, 0}, {0, 270}, 64, ui::TextAlignment::Center);
    hint->SetText("TAP TO START");
    // The one rule, over the hint on the player's very first run.
    auto* rule = Label(*canvas, "RuleHint", {0.5f, 0}, {0, 370}, 48, ui::TextAlignment::Center);
    rule->SetText(kRuleText);
    rule->SetColor(render::Palette::Text.WithAlpha(0.85f));
    // Only the key's presence counts, not its value. It is written when a run starts, so a player
    // who leaves before the first tap sees the rule again.
    rule->Owner()->SetActive(!engine::Prefs::HasKey(kRuleSeenKey));

    // The moment the best score falls, under the score.
    auto* newBest = Label(*canvas, "NewBest", {0.5f, 1}, {0, -240}, 88, ui::TextAlignment::Top);
    newBest->SetText("NEW BEST!");
    newBest->SetColor(render::Palette::Star);
    auto* toast = newBest->Owner()->AddBehaviour<PopToast>();
    // Hidden until the best score falls, when the watch's onNewBest plays the toast.
    newBest->Owner()->SetActive(false);

    // Filled by position, in the order of the fields of Labels. The hint and the rule have the
    // same type, so swapping them would compile and hide the wrong one.
    return {score, best, hint->Owner(), rule->Owner(), toast};
}

// The run's behaviours that the listeners pair with the channels.
struct Run {
    // Plain pointers to parts that live in the scene; the struct itself lasts only as long as
    // BuildGameplayScene.
    SceneObject* ball;
    gameplay::PlayerMove* move;
    gameplay::CameraFollow* follow;
    gameplay::CheckPointController* checkPoints;
    gameplay::ObstacleSpawn* field;
    gameplay::ScoreController* score;
    gameplay::ParticleController* particles;
    Labels labels;
    gameplay::CameraShake* shake;
    gameplay::ScreenFlash* flash;
    gameplay::FieldFreeze* freeze;
    gameplay::BurstSpawner* starPop;
    gameplay::BurstSpawner* colorBurst;
    FieldPace* pace;
};

// The run's feedback: a star pops and bumps the score, a colour change bursts in the new colour,
// a loss shakes the view, flashes and stops the field.
void WireFeedback(SceneObject& listeners, const Run& run, const RunAssets& assets) {
    // The lambdas here and in Wire copy the single pointer they need and never capture `run`,
    // which is gone by the time a channel is raised.
    Listen(listeners, assets.onStarCollected, run.starPop, [pop = run.starPop] { pop->Spawn(); });
    auto* punch = run.labels.score->Owner()->GetBehaviour<gameplay::PunchScale>();
    Listen(listeners, assets.onStarCollected, punch, [punch] { punch->Punch(); });
    Listen(listeners, assets.onChangeColor, run.colorBurst, [burst = run.colorBurst] { burst->Spawn(); });
    Listen(listeners, assets.onFailGame, run.shake, [shake = run.shake] { shake->Shake(); });
    Listen(listeners, assets.onFailGame, run.flash, [flash = run.flash] { flash->Flash(); });
    Listen(listeners, assets.onFailGame, run.freeze, [freeze = run.freeze] { freeze->Freeze(); });
    // Undoes the freeze of a loss; without it a continued run would go on in a stopped field.
    Listen(listeners, assets.onContinueGame, run.freeze, [freeze = run.freeze] { freeze->Thaw(); });
    // This only updates the pace. Obstacles already in place keep their speeds, since MotionPace
    // reads the pace when it is enabled.
    Listen(listeners, assets.onCurrentScoreChanged, run.pace, [pace = run.pace] { pace->OnCurrentScoreChanged(); });
}

// The spawner gets an object of its own under `parent`, with the ball as its anchor, so it is not
// switched off together with the ball on a loss.
gameplay::BurstSpawner* MakeSpawner(SceneObject& parent, const char* name, SceneObject* effect, SceneObject* ball) {
    auto* spawner = SceneObject::Create(name, &parent)->AddBehaviour<gameplay::BurstSpawner>();
    spawner->effect = effect;
    spawner->anchor = ball;
    return spawner;
}

void Wire(engine::Scene& scene, const Run& run, const RunAssets& assets) {
    SceneObject* listeners = SceneObject::CreateIn(scene, "Listeners");
    // A loss has its three calls on one listener, added so that the ball is switched off last,
    // after the explosion, which has the ball as its player, and after the stop.
    auto* onFail = Listen(*listeners, assets.onFailGame, run.particles,
                          [particles = run.particles] { particles->SpawnFailExplosionParticle(); });
    onFail->Response.AddConfigured(run.move, [move = run.move] { move->StopMoving(); });
    onFail->Response.AddConfigured(run.ball, [ball = run.ball] { ball->SetActive(false); });
    Listen(*listeners, assets.onStarCollected, run.score, [score = run.score] { score->OnStarCollected(); });
    Listen(*listeners, assets.onCurrentScoreChanged, run.labels.score,
           [label = run.labels.score] { label->UpdateScoreUI(); });
    auto* onBest = Listen(*listeners, assets.onBestScoreChanged, run.labels.best,
                          [label = run.labels.best] { label->UpdateScoreUI(); });
    // Found on the score controller's object, where BuildGameplayScene adds it; it must be there
    // before this call.
    auto* watch = run.score->GetBehaviour<gameplay::NewBestWatch>();
    // The label and the watch hear of a new best score through the same listener. The watch then
    // decides whether to raise onNewBest, which plays the toast and punches the best score.
    onBest->Response.AddConfigured(watch, [watch] { watch->OnBestScoreChanged(); });
    watch->onNewBest.AddConfigured(run.labels.newBest, [toast = run.labels.newBest] { toast->Play(); });
    watch->onNewBest.AddConfigured(run.labels.best, [best = run.labels.best] { Punch(best->Owner(), 1.3f, 0.4f); });
    auto* onContinue =
        Listen(*listeners, assets.onContinueGame, run.follow, [follow = run.follow] { follow->OnContinueGame(); });
    onContinue->Response.AddConfigured(run.checkPoints, [points = run.checkPoints] { points->OnContinueGame(); });
    Listen(*listeners, assets.onGamePlayLoaded, run.field, [field = run.field] { field->OnGameplayLoaded(); });
    // This channel carries the destroyed object, which Listen cannot pass on because its calls
    // take no argument, so the listener is built by hand.
    auto* onDestroy = SceneObject::Create("onDestroyObstacle", listeners)
                          ->AddBehaviour<Norra::Toolbox::SceneObjectGameEventListener>();
    onDestroy->events = {assets.onDestroyObstacle};
    // The object that comes with the event is the one handed back to the field's pool.
    onDestroy->response.AddConfigured(run.field, [field = run.field](SceneObject* o) { field->AddObstacleToPool(o); });
    WireFeedback(*listeners, run, assets);
}

// Hands the templates of the design set to the spawner: changers, main obstacles and opening ones
// stay in separate lists. The start point is a bare object that only marks a height.
gameplay::ObstacleSpawn* MakeField(engine::Scene& scene, const DesignSet& designs, gameplay::PlayerView* view) {
    SceneObject* startPoint = SceneObject::CreateIn(scene, "StartPoint");
    startPoint->transform().SetPosition({0, kBallStartY + kFieldStartAboveBall, 0});
    auto* field = SceneObject::CreateIn(scene, "ObstacleField")->AddBehaviour<gameplay::ObstacleSpawn>();
    field->playerView = view;
    field->startPoint = startPoint;
    field->betweenSpace = FieldTuning::betweenSpace;
    field->startObstacleLimit = FieldTuning::startObstacleLimit;
    field->colorChangers = designs.changers;
    field->obstacles = designs.main;
    field->startObstacles = designs.opening;
    return field;
}
}  // namespace

// The order follows the dependencies: pace before designs, ball before the camera, field and
// effects that point at it, labels before the run's start and the wiring.
void BuildGameplayScene(engine::Scene& scene) {
    AddRunSaveLoadManager(scene);  // saves of a scene loaded alone; otherwise the first scene's
    const RunAssets assets = GetRunAssets();
    // Obstacles and the kill zone overlap as the view climbs; with this pair off, those overlaps
    // raise no contacts.
    engine::PhysicsWorld2D::Current().SetLayersMeet(RunLayers::Field, RunLayers::Field, false);
    // The braces set every pointer to null, so a part that is not filled in is null and not a
    // stray address.
    Run run{};
    // Made first because the designs are built with a pointer to it.
    run.pace = SceneObject::CreateIn(scene, "Pace")->AddBehaviour<FieldPace>();
    run.pace->scoreDataSO = assets.scoreDataSO;
    SceneObject* library = SceneObject::CreateIn(scene, "Designs");
    const DesignSet designs = MakeDesigns(library, assets, run.pace);

    run.ball = SceneObject::CreateIn(scene, "Player");
    run.ball->transform().SetPosition({0, kBallStartY, 0});
    // Adds the behaviours that the lookups on the ball below depend on.
    BuildBall(*run.ball, assets);
    run.move = run.ball->GetBehaviour<gameplay::PlayerMove>();
    run.follow = MakeCamera(scene, run.ball)->GetBehaviour<gameplay::CameraFollow>();
    run.checkPoints = SceneObject::CreateIn(scene, "CheckPoints")->AddBehaviour<gameplay::CheckPointController>();
    run.checkPoints->player = run.ball;
    run.field = MakeField(scene, designs, run.ball->GetBehaviour<gameplay::PlayerView>());
    auto* collision = run.ball->GetBehaviour<gameplay::PlayerCollision>();
    collision->obstacleSpawn = run.field;
    collision->checkPointController = run.checkPoints;
    run.score = SceneObject::CreateIn(scene, "Score")->AddBehaviour<gameplay::ScoreController>();
    run.score->scoreDataSO = assets.scoreDataSO;
    // Sits beside the score controller because Wire looks it up from there.
    run.score->Owner()->AddBehaviour<gameplay::NewBestWatch>()->scoreDataSO = assets.scoreDataSO;
    run.particles = SceneObject::CreateIn(scene, "Particles")->AddBehaviour<gameplay::ParticleController>();
    run.particles->failExplosionParticle = MakeExplosionTemplate(library);
    run.particles->player = run.ball;
    run.labels = MakeLabels(scene, assets);
    // The shake and the flash share the camera's object with the follow, so they are reached
    // through it.
    run.shake = run.follow->GetBehaviour<gameplay::CameraShake>();
    run.flash = run.follow->GetBehaviour<gameplay::ScreenFlash>();
    SceneObject* feedback = SceneObject::CreateIn(scene, "Feedback");
    run.freeze = feedback->AddBehaviour<gameplay::FieldFreeze>();
    // The freeze is given the field's whole object, not just its spawner.
    run.freeze->field = run.field->Owner();
    run.starPop = MakeSpawner(*feedback, "StarPop", MakeStarPopTemplate(library), run.ball);
    run.colorBurst = MakeSpawner(*feedback, "ColorBurst", MakeColorBurstTemplate(library), run.ball);
    run.colorBurst->playerView = run.ball->GetBehaviour<gameplay::PlayerView>();
    // Entry i is the palette's colour i. Position is the only link between the two, so the order
    // must be kept.
    for (int i = 0; i < render::Palette::Count; ++i) run.colorBurst->colorOf.push_back(render::Palette::Of(i));

    auto* start = SceneObject::CreateIn(scene, "RunFlow")->AddBehaviour<StartOnTap>();
    start->hint = run.labels.tapHint;
    // The rule goes with the first tap and is remembered with the player's other switches.
    start->onRunStart.AddConfigured(run.labels.rule, [rule = run.labels.rule] {
        rule->SetActive(false);
        engine::Prefs::SetInt(kRuleSeenKey, 1);
    });
    // Two calls answer the first tap: this one sets the ball moving and the next raises the tap
    // channel.
    start->onFirstTap.AddConfigured(run.move, [move = run.move] { move->StartMove(); });
    // The tap that starts the run lifts the ball as every other does, and sounds like one.
    start->onFirstTap.AddConfigured(run.move, [channel = assets.onTapToBall] {
        // Going through the channel reaches whatever listens for taps, where a direct call would
        // reach one object only.
        if (channel) channel->Invoke();
    });
    // Needs a complete Run: it dereferences the labels and the score controller at once to find
    // their neighbouring behaviours.
    Wire(scene, run, assets);

    // The scene loader raises onGamePlayLoaded once its load is complete; a scene loaded without
    // it starts its field here (a field starts once, whichever comes first).
    SceneObject::CreateIn(scene, "FieldStarter")->AddBehaviour<RunOnStart>()->onStart.AddConfigured(
        run.field, [field = run.field] { field->OnGameplayLoaded(); });
}

}  // namespace app
