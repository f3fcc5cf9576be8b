/*
 * Plays the gameplay scene in a headless runner and checks its field, ball, designs, bot and
 * feedback. The fixture seeds the random numbers, then registers and loads the scene; the tests
 * step frames and find behaviours by type under the scene's roots. Input comes as a Space key or
 * from the bot, which is added as an input source. The shared run assets carry the score and the
 * events between tests and scene. Reload replaces the scene, so whatever was found before it has
 * to be found again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "TestSupport.h"
#include "app/bot/Bot.h"
#include "app/bot/Hazards.h"
#include "app/gameplay/Designs.h"
#include "app/gameplay/GameplayScene.h"
#include "app/gameplay/Pace.h"
#include "app/gameplay/RunAssets.h"
#include "gameplay/ball/PlayerMove.h"
#include "gameplay/feedback/CameraShake.h"
#include "gameplay/feedback/ScreenFlash.h"
#include "gameplay/field/ObstacleSpawn.h"
#include "gameplay/motion/ScalingAnim.h"
#include "gameplay/motion/SimpleTurningAnim.h"
#include "gameplay/score/NewBestWatch.h"
#include "gameplay/score/ScoreView.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Art.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Presentation.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLabel.h"

using engine::SceneObject;

namespace {
struct GameplaySceneTest : ::testing::Test {
    engine::HeadlessRunner run;
    std::shared_ptr<app::Bot> bot;

    GameplaySceneTest() {
        // Set before the load, so that whatever the scene draws at random while it is built comes
        // out the same in each test.
        engine::Random::InitState(5);
        engine::SceneManager::Register(std::string(app::GameplayScenePath), app::BuildGameplayScene);
        engine::SceneManager::LoadScene(app::GameplayScenePath);
    }
    // Looked up by path on each call, so after a Reload it gives the new scene and not the old
    // one.
    engine::Scene* Scene() const { return engine::SceneManager::GetSceneByPath(app::GameplayScenePath); }
    template <class T>
    T* Find() const {
        // The true takes in inactive objects too, so the ball can still be found and asked about
        // after a loss has hidden it. The first match in root order wins; without one the result
        // is null.
        for (auto* root : Scene()->RootObjects())
            if (T* t = root->GetBehaviourInChildren<T>(true)) return t;
        return nullptr;
    }
    gameplay::ObstacleSpawn* Field() const { return Find<gameplay::ObstacleSpawn>(); }
    gameplay::PlayerMove* Ball() const { return Find<gameplay::PlayerMove>(); }
    void Tap() { input::Input::System().PushKey(input::Key::Space); }
    int ActiveItems() const {
        int n = 0;
        // Children that are not in use stay under the field but inactive; ActiveSelf adds 1 or 0
        // to the count.
        for (int i = 0; i < Field()->Owner()->ChildCount(); ++i) n += Field()->Owner()->GetChild(i)->ActiveSelf();
        return n;
    }
    // Lets the bot play, loading the scene afresh a second after each loss.
    void Play(double seconds) {
        // Made once and kept for later calls, so the bot's totals run on across reloads and a
        // second call does not add it as a source again.
        if (!bot) {
            bot = std::make_shared<app::Bot>();
            input::Input::System().AddSource(bot);
        }
        // Sixty frames make a second: Play(40) goes round 2400 times. The frame that Reload steps
        // comes on top of that.
        for (int frame = 0; frame < seconds * 60; ++frame) {
            run.Step(1);
            // Only the first frame of a loss is noted, since the ball stays hidden afterwards:
            // lost at frame 100, the scene is reloaded at frame 160. The number belongs to the
            // current call's count, which starts at 0 each time, so tests that play several rounds
            // call Reload before each to clear it.
            if (!Ball()->Owner()->ActiveSelf() && lostAt_ < 0) lostAt_ = frame;
            if (lostAt_ >= 0 && frame - lostAt_ >= 60) Reload();
        }
    }
    // A retry: the scene unloaded and loaded again, before its first frame.
    void Reload() {
        lostAt_ = -1;
        engine::SceneManager::UnloadSceneAsync(Scene());
        // Lets the unload go through before the same path is loaded again.
        run.Step(1);
        engine::SceneManager::LoadScene(app::GameplayScenePath);
        if (onReload) onReload();
    }
    // Called after each reload and before the new scene's first frame, when a test can still
    // change what the field will place.
    std::function<void()> onReload;

private:
    int lostAt_ = -1;
};
}  // namespace

TEST_F(GameplaySceneTest, TheFieldStartsWithAChangerAndAnObstacleAndTheBallWaitsForATap) {
    run.Step(2);
    EXPECT_EQ(ActiveItems(), 2);
    EXPECT_NE(Field()->firstObstacle, nullptr);
    const float y = Ball()->transform().Position().y;
    run.AdvanceSeconds(1);
    // Compared exactly: until the tap nothing may move the ball, so a second of waiting has to
    // leave the very same value.
    EXPECT_EQ(Ball()->transform().Position().y, y);
    EXPECT_TRUE(Scene()->Find("Canvas/TapHint")->ActiveSelf());
    EXPECT_EQ(Find<gameplay::ScoreView>()->scoreText->Text(), "0");

    Tap();
    run.AdvanceSeconds(0.2);
    EXPECT_TRUE(Ball()->CanMove());
    EXPECT_GT(Ball()->transform().Position().y, y + 0.5f);
    EXPECT_FALSE(Scene()->Find("Canvas/TapHint")->ActiveSelf());
}

// The one rule shows on the player's first run only: it goes with the first tap, and neither the
// next run nor the next start of the game shows it again.
TEST_F(GameplaySceneTest, TheColourRuleShowsOnTheFirstRunUntilItsFirstTapAndNeverAgain) {
    // Finds the hint anew on each call, so the same check serves for the scenes loaded later in
    // the test.
    auto ruleShown = [this] { return Scene()->Find("Canvas/RuleHint")->ActiveSelf(); };
    run.Step(2);
    ASSERT_TRUE(ruleShown());
    EXPECT_EQ(Scene()->Find("Canvas/RuleHint")->GetBehaviour<ui::TextLabel>()->Text(), "Pass through your own colour");
    run.AdvanceSeconds(1);
    EXPECT_TRUE(ruleShown());  // waiting does not take it away
    Tap();
    run.Step(2);
    EXPECT_FALSE(ruleShown());

    Reload();
    run.Step(2);
    EXPECT_FALSE(ruleShown()) << "a second run";

    // Stands for a new start of the game: the scene has to be registered and loaded again, yet the
    // fact that the rule was seen must last.
    run.Restart();
    engine::SceneManager::Register(std::string(app::GameplayScenePath), app::BuildGameplayScene);
    engine::SceneManager::LoadScene(app::GameplayScenePath);
    run.Step(2);
    EXPECT_FALSE(ruleShown()) << "a second start";
    EXPECT_TRUE(Scene()->Find("Canvas/TapHint")->ActiveSelf());
}

TEST_F(GameplaySceneTest, APictureOfTheFieldShowsItsFourColours) {
    testsupport::TempDir dir;
    render::Presentation::ScheduleScreenshot(dir / "field.png", 30, false);
    // One step past the 30 given to the screenshot, so that the file is there to be read.
    run.Step(31);
    auto image = render::ReadPng(dir / "field.png");
    ASSERT_TRUE(image);
    for (int color = 0; color < 4; ++color) {
        const render::Color32 want = render::Color32::From(render::Palette::Of(color));
        // Counts the pixels near the palette colour, by the sum of the three channel differences:
        // 7 off in each gives 21 and counts, 8 off in each gives 24 and does not.
        const auto count = std::count_if(image->pixels.begin(), image->pixels.end(), [&](render::Color32 p) {
            return std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) < 24;
        });
        EXPECT_GT(count, 2000) << "colour " << color;
    }
    render::Presentation::Close();
}

TEST_F(GameplaySceneTest, ALossFreezesAndHidesTheBallAndShowsTheExplosion) {
    run.Step(2);
    Tap();
    // At most three seconds; if the ball is never lost, the loop still ends and the expectations
    // below fail.
    for (int frame = 0; frame < 180 && Ball()->Owner()->ActiveSelf(); ++frame) run.Step(1);  // it falls
    EXPECT_FALSE(Ball()->CanMove());
    EXPECT_FALSE(Ball()->Owner()->ActiveSelf());
    EXPECT_EQ(Scene()->Find("Particles")->GetBehavioursInChildren<render::ParticleSystem>().size(), 1u);
    run.AdvanceSeconds(3);
    EXPECT_TRUE(Scene()->Find("Particles")->GetBehavioursInChildren<render::ParticleSystem>().empty());  // gone by itself
}

TEST_F(GameplaySceneTest, EveryDesignHoldsAllFourColoursAndFitsUnderItsEndPoint) {
    auto* field = Field();
    ASSERT_GE(field->obstacles.size(), 8u);
    ASSERT_GE(field->startObstacles.size(), 3u);
    // A copy, so that adding the start designs leaves the field's own list as it was.
    std::vector<gameplay::Obstacle*> designs = field->obstacles;
    designs.insert(designs.end(), field->startObstacles.begin(), field->startObstacles.end());
    for (gameplay::Obstacle* design : designs) {
        SCOPED_TRACE(design->Name());
        std::set<std::string> tags;
        float reach = 0;  // the highest a segment gets, however its body turns or pulses
        for (auto* collider : design->Owner()->GetBehavioursInChildren<engine::Collider2D>(true)) {
            // Colliders without a colour tag count neither towards the colours nor towards the
            // reach.
            if (!field->playerView->IsColorTag(collider->Tag())) continue;
            tags.insert(collider->Tag());
            EXPECT_TRUE(collider->IsTrigger());
            const SceneObject* body = collider->Owner()->Parent();
            const auto* turning = body->GetBehaviour<gameplay::SimpleTurningAnim>();
            const auto* pulse = body->GetBehaviour<gameplay::ScalingAnim>();
            const float grow = pulse ? pulse->scaleAmount : 1;
            const auto shape = app::bot::HazardShape::Of(*collider);
            // The shape is given in the collider's own space; this matrix takes it into the space
            // of the body, which is what turns and pulses.
            const engine::Affine2D toBody = collider->transform().LocalMatrix();
            std::vector<engine::Vector2> points = shape.points;
            // A shape without points is measured by the corners of the box around it. With centre
            // (0, 0), half size (0, 0) and radius 0.5 the corners are (±0.5, ±0.5), about 0.71
            // from the centre, so a turning circle is taken as a little larger than it is.
            if (points.empty())
                for (engine::Vector2 d : {engine::Vector2{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
                    points.push_back(shape.center + engine::Vector2{d.x * shape.halfSize.x, d.y * shape.halfSize.y} +
                                     d * shape.radius);
            for (engine::Vector2 p : points) {
                const engine::Vector2 q = toBody.Apply(p);
                // A turning body carries a point as high as its distance from the pivot: (3, 4)
                // reaches 5, or 6 with a scaleAmount of 1.2. On a body that does not turn, the
                // same point counts with its height of 4.
                reach = std::max(reach, body->transform().LocalPosition().y + (turning ? q.Magnitude() * grow : q.y));
            }
        }
        // A set keeps each tag once, so several segments of one colour cannot make up for a
        // missing one.
        EXPECT_EQ(tags.size(), 4u);
        for (gameplay::SingleColor color : app::kRunColors) EXPECT_TRUE(design->HasColor(color));
        const float top = gameplay::ObstacleSpawn::EndPointOf(design->Owner())->transform().LocalPosition().y;
        EXPECT_LE(reach, top + 0.02f);
        EXPECT_EQ(design->stars.size(), 1u);
        EXPECT_TRUE(design->checkPoint->CompareTag("CheckPoint"));
    }
}

// Each design alone makes the whole field: the bot gets through it again and again, whatever
// colour the changers give.
TEST_F(GameplaySceneTest, TheBotGetsThroughEveryDesignOnItsOwn) {
    // Counts how often onDestroyObstacle is raised, which the test takes as obstacles got through.
    struct PassCounter : Norra::Toolbox::IGameEventListener<SceneObject*> {
        int passed = 0;
        void Invoke(SceneObject*) override { ++passed; }
        std::string AssetLocation() const override { return "test/passes"; }
    };
    // Names are kept rather than pointers, because each round reloads the scene and has to look
    // its design up in the new field.
    std::vector<std::string> names;
    for (auto* design : Field()->obstacles) names.push_back(design->Name());
    for (auto* design : Field()->startObstacles) names.push_back(design->Name());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Stays in place during Play, so the scenes loaded after a loss are narrowed to the same
        // design as well.
        onReload = [this, name] {
            std::vector<gameplay::Obstacle*> all = Field()->obstacles;
            all.insert(all.end(), Field()->startObstacles.begin(), Field()->startObstacles.end());
            // Used without a check for a missing match: the name came from these same two lists,
            // which the scene's builder fills on each load.
            gameplay::Obstacle* design = *std::find_if(all.begin(), all.end(), [&](auto* o) { return o->Name() == name; });
            Field()->obstacles = {design, design};
            Field()->startObstacles = {design};
        };
        Reload();
        PassCounter counter;
        app::GetRunAssets().onDestroyObstacle->RegisterListener(&counter);
        Play(40);
        // The event was given the address of a local, so it has to let go before the counter ends
        // with this round.
        app::GetRunAssets().onDestroyObstacle->UnregisterListener(&counter);
        EXPECT_GE(counter.passed, 4);
    }
}

TEST_F(GameplaySceneTest, TheBotPlacesAndRecyclesAndReportsOneLine) {
    Play(60);
    // No frame runs between reading the totals and asking for the line, so both describe the same
    // moment.
    const app::Bot::Summary totals = bot->Totals();
    EXPECT_GT(totals.placed, 6);
    EXPECT_GT(totals.recycled, 2);
    EXPECT_GT(totals.stars, 4);
    EXPECT_GE(totals.best, totals.score);
    const std::string expected = "bot: score=" + std::to_string(totals.score) + " best=" + std::to_string(totals.best) +
                                 " stars=" + std::to_string(totals.stars) + " placed=" + std::to_string(totals.placed) +
                                 " recycled=" + std::to_string(totals.recycled) + " lost=" + std::to_string(totals.lost) +
                                 " seconds=60.0";
    EXPECT_EQ(bot->SummaryLine(), expected);
}

// The bot plays on (badly) whatever tuning the ball has, rather than working out a leap that never ends.
TEST_F(GameplaySceneTest, TheBotKeepsPlayingWithABallThatNeverComesDown) {
    // Three tunings under which a leap does not come down in any useful time: no gravity, an
    // enormous speed, and gravity with its sign turned round.
    for (auto [speed, gravity] : {std::pair{1.6f, 0.f}, std::pair{1e30f, 0.09f}, std::pair{1.6f, -0.2f}}) {
        Reload();
        run.Step(1);
        Ball()->playerSpeed = speed;
        Ball()->gravity = gravity;
        Play(2);
    }
    // Three rounds of two seconds make 360 frames. The steps around each reload only add to that,
    // hence at least.
    EXPECT_GE(engine::Time::FrameCount(), 360);
}

// The two items placed at a checkpoint start above the top of the view and scroll in.
TEST_F(GameplaySceneTest, ItemsPlacedDuringTheRunStartAboveTheView) {
    run.Step(2);
    auto* camera = Find<render::Camera>();
    // Begins with the items active at the start, which lie in view, so only those placed later are
    // checked.
    std::set<const SceneObject*> seen;
    for (int i = 0; i < Field()->Owner()->ChildCount(); ++i)
        if (Field()->Owner()->GetChild(i)->ActiveSelf()) seen.insert(Field()->Owner()->GetChild(i));
    bot = std::make_shared<app::Bot>();
    input::Input::System().AddSource(bot);
    int placed = 0;
    // Thirty seconds at most, and no reload after a loss: the run ends there.
    for (int frame = 0; frame < 30 * 60 && Ball()->Owner()->ActiveSelf(); ++frame) {
        run.Step(1);
        for (int i = 0; i < Field()->Owner()->ChildCount(); ++i) {
            SceneObject* item = Field()->Owner()->GetChild(i);
            // The insert fails for an item met before, so each object is checked once, in the
            // frame where it is first seen active and before it has scrolled far.
            if (!item->ActiveSelf() || !seen.insert(item).second) continue;
            ++placed;
            const float pivot = item->transform().Position().y;
            // Takes the item to reach as far below its pivot as its end point lies above: with the
            // pivot at 10 and the end point at 12, the base is at 8.
            const float base = 2 * pivot - gameplay::ObstacleSpawn::EndPointOf(item)->transform().Position().y;
            EXPECT_GT(base, camera->ViewRect().yMax()) << item->Name() << " at frame " << frame;
        }
    }
    EXPECT_GE(placed, 6);
}

TEST_F(GameplaySceneTest, TheFieldsPaceGrowsWithTheScoreUpToItsCapAndSpeedsUpNewlyPlacedDesigns) {
    auto* pace = Find<app::FieldPace>();
    ASSERT_NE(pace, nullptr);
    EXPECT_FLOAT_EQ(pace->PaceAt(0), pace->startPace);
    EXPECT_LT(pace->PaceAt(0), 1.f);  // the opening is gentler than the designs
    EXPECT_GT(pace->PaceAt(10), pace->PaceAt(0));
    EXPECT_FLOAT_EQ(pace->PaceAt(1000), pace->maxPace);

    run.Step(2);
    const int score = 40;
    // The score is set directly, without collecting stars, and Pace has to follow it at once.
    app::GetRunAssets().scoreDataSO->SetCurrentScore(score);
    EXPECT_FLOAT_EQ(pace->Pace(), pace->PaceAt(score));
    gameplay::Obstacle* design = Field()->startObstacles[0];
    const float designSpeed = design->Owner()->GetBehaviourInChildren<gameplay::SimpleTurningAnim>(true)->AnimSpeed;
    // The copy is what gets the pace. The design's own speed was read beforehand, to compare with.
    SceneObject* copy = engine::Instantiate(design->Owner(), Field()->Owner());
    copy->SetActive(true);
    auto* turning = copy->GetBehaviourInChildren<gameplay::SimpleTurningAnim>();
    // The speed played is the square of AnimSpeed, as the next check shows, so the pace multiplies
    // the square. With a design speed of 1 and a pace of 1.44, the copy's AnimSpeed is 1.2 and it
    // plays at 1.44.
    EXPECT_FLOAT_EQ(turning->AnimSpeed * turning->AnimSpeed, designSpeed * designSpeed * pace->PaceAt(score));
    EXPECT_FLOAT_EQ(turning->anim->Speed(), turning->AnimSpeed * turning->AnimSpeed);
    // The score lies in the shared run assets and not in the scene, so it is put back.
    app::GetRunAssets().scoreDataSO->SetCurrentScore(0);
}

TEST_F(GameplaySceneTest, TheFirstTapSoundsAndALossShakesFlashesAndStopsTheField) {
    int raised = 0;
    Norra::Toolbox::GameResponse taps;
    taps.AddListener([&raised] { ++raised; });
    app::GetRunAssets().onTapToBall->RegisterListener(&taps);
    run.Step(2);
    Tap();
    run.Step(1);
    EXPECT_EQ(raised, 1);
    // The response is a local registered by address, so it leaves the event before the test goes
    // on.
    app::GetRunAssets().onTapToBall->UnregisterListener(&taps);

    auto* camera = Find<render::Camera>();
    auto* animator = Field()->firstObstacle->Owner()->GetBehaviourInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // Must be running now, or the speed of 0 after the loss would prove nothing.
    EXPECT_GT(animator->Speed(), 0);
    const float speed = animator->Speed();
    for (int frame = 0; frame < 180 && Ball()->Owner()->ActiveSelf(); ++frame) run.Step(1);  // it falls
    ASSERT_FALSE(Ball()->Owner()->ActiveSelf());
    // Read in the frame of the loss; three steps later the shake must have moved the camera away
    // from it.
    const engine::Vector3 rest = camera->transform().Position();
    EXPECT_EQ(animator->Speed(), 0);
    EXPECT_TRUE(Find<gameplay::CameraShake>()->IsShaking());
    EXPECT_TRUE(Find<gameplay::ScreenFlash>()->IsFlashing());
    EXPECT_NE(camera->backgroundColor, render::Palette::Background);
    run.Step(3);
    EXPECT_NE(camera->transform().Position().x, rest.x);
    run.AdvanceSeconds(0.6);
    EXPECT_FALSE(Find<gameplay::CameraShake>()->IsShaking());
    EXPECT_FLOAT_EQ(camera->transform().Position().x, 0);
    EXPECT_FALSE(Find<gameplay::ScreenFlash>()->IsFlashing());
    EXPECT_EQ(camera->backgroundColor, render::Palette::Background);
    app::GetRunAssets().onContinueGame->Invoke();
    // Continuing has to bring back the speed the animator had before the loss, whatever the pace
    // had made of it.
    EXPECT_FLOAT_EQ(animator->Speed(), speed);
}

TEST_F(GameplaySceneTest, AStarPopsAndAColourChangeBurstsInTheNewColour) {
    run.Step(2);
    // The event is raised directly, so the feedback is tested without the ball having to reach a
    // star.
    app::GetRunAssets().onStarCollected->Invoke();
    SceneObject* feedback = Scene()->Find("Feedback");
    EXPECT_EQ(feedback->Find("StarPop")->ChildCount(), 1);
    auto* view = Field()->playerView;
    // The colour changes before the event is raised, because the burst is expected in the colour
    // the player has by then.
    view->ChangePlayerColor(2);
    app::GetRunAssets().onChangeColor->Invoke();
    ASSERT_EQ(feedback->Find("ColorBurst")->ChildCount(), 1);
    auto* burst = feedback->Find("ColorBurst")->GetChild(0)->GetBehaviour<render::ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->startColors, std::vector<engine::Color>{render::Palette::Of(2)});
    EXPECT_GT(burst->ParticleCount(), 0);
    run.AdvanceSeconds(2);
    EXPECT_EQ(feedback->Find("StarPop")->ChildCount(), 0);  // each removes itself
    EXPECT_EQ(feedback->Find("ColorBurst")->ChildCount(), 0);
}

// NEW BEST comes once, at the star that passes the best score the run began with; a first score
// of all is no record, and reaching the record only ties it.
TEST_F(GameplaySceneTest, NewBestShowsOnceWhenTheRunPassesTheRecordItBeganWith) {
    struct Case {
        int record, stars;
        int shownAtStar;  // 0: never
    };
    // Each star adds one to the score. With a record of 3 and six stars, the third only ties, the
    // fourth makes 4 and shows the line, and the fifth and sixth show nothing new.
    for (const Case c : {Case{0, 4, 0}, Case{3, 3, 0}, Case{3, 6, 4}, Case{1, 2, 2}}) {
        SCOPED_TRACE("record " + std::to_string(c.record) + ", stars " + std::to_string(c.stars));
        // Set before the reload, since the record that counts is the one the new run begins with.
        app::GetRunAssets().scoreDataSO->SetBestScore(c.record);
        Reload();
        run.Step(2);
        engine::SceneObject* line = Scene()->Find("Canvas/NewBest");
        ASSERT_NE(line, nullptr);
        int shows = 0, shownAt = 0;
        Scene()->Find("Score")->GetBehaviour<gameplay::NewBestWatch>()->onNewBest.AddListener([&] { ++shows; });
        for (int star = 1; star <= c.stars; ++star) {
            // The stars come faster than the line goes away, so only the change from hidden to
            // shown marks the star; a line still up from the star before is not counted again.
            const bool before = line->ActiveSelf();
            app::GetRunAssets().onStarCollected->Invoke();
            run.Step(1);
            if (line->ActiveSelf() && !before) shownAt = star;
            run.AdvanceSeconds(0.1);
        }
        EXPECT_EQ(shownAt, c.shownAtStar);
        EXPECT_EQ(shows, c.shownAtStar ? 1 : 0);
        run.AdvanceSeconds(3);
        EXPECT_FALSE(line->ActiveSelf());  // a moment, not a fixture
    }
}
