/*
 * Checks how the ball moves, takes its tuning and look, and returns after a lost run, inside a
 * headless world stepped frame by frame. The fixture sets 50 frames a second, so one Step is one
 * physics step of 0.02 seconds and heights can be worked out exactly. Most tests store preferences
 * if they need any, call MakeBall, and step once before they look at the tuning. Movement starts
 * with StartMove, and taps are pushed as key presses that the next frame picks up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FieldKit.h"
#include "gameplay/ball/CheckPointController.h"
#include "gameplay/ball/PlayerMove.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/input/Input.h"

using gameplay::PlayerMove;
using gameplay::SingleColor;

namespace {
// The runner is the first member, so it is built before the assets and the ball and destroyed
// after the other members. The tap counter listens on the channel that MakeBall gives to each
// ball.
struct BallTest : ::testing::Test {
    engine::HeadlessRunner run;
    Norra::Toolbox::GameEvent* onTap = engine::Assets::Create<Norra::Toolbox::GameEvent>("onTapToBall");
    Norra::Toolbox::GameResponse tapCounter;
    int taps = 0;
    engine::SceneObject* ball = nullptr;
    PlayerMove* move = nullptr;

    BallTest() {
        run.SetFramesPerSecond(50);  // one physics step a frame
        tapCounter.AddListener([this] { ++taps; });
        onTap->RegisterListener(&tapCounter);
    }
    // The channel is assigned while the scope is still open, so the ball is wired when building
    // ends. A second call makes another ball and points the members at it; the earlier one stays
    // in the world.
    void MakeBall() {
        engine::BuildScope scope;
        ball = engine::SceneObject::Create("Ball");
        move = ball->AddBehaviour<PlayerMove>();
        move->onTapToBall = onTap;
    }
    float Y() const { return ball->transform().Position().y; }
    // Just queues the key; nothing happens to the ball until the next Step.
    void Tap() { input::Input::System().PushKey(input::Key::Space); }
};
}  // namespace

TEST_F(BallTest, HangsStillUntilStartMoveThenRisesAboutEighteenStepsAndFallsEverFaster) {
    MakeBall();
    Tap();
    run.Step(10);
    EXPECT_EQ(Y(), 0);
    EXPECT_EQ(taps, 0);  // a tap before the run starts does nothing

    move->StartMove();
    int rising = 0;
    float last = Y();
    // Ends on the first step that brings no gain in height, so `last` keeps the peak and Y() is
    // already one step below it.
    while (true) {
        run.Step(1);
        if (Y() <= last) break;
        last = Y();
        ++rising;
    }
    EXPECT_EQ(rising, 17);  // 1.6 / 0.09 steps
    // Gravity comes off the speed before each move, so step k moves the ball 4 * 0.02 * (1.6 -
    // 0.09 * k). Step 17 still has 0.07 left and step 18 has -0.02, hence 17 rising steps. The 153
    // is the sum of 1 to 17, and the peak is 0.08 * 13.43 = 1.0744.
    EXPECT_NEAR(last, 4 * 0.02f * (17 * 1.6f - 0.09f * 153), 1e-4);
    float drop1 = last - Y();
    run.Step(1);
    // The fall over both steps less the first one. By the same formula the drops are 0.0016 and
    // then 0.0088.
    float drop2 = last - Y() - drop1;
    EXPECT_GT(drop2, drop1);
    EXPECT_EQ(taps, 0);
}

TEST_F(BallTest, ATapReplacesTheSpeedAndRaisesTheChannelOnce) {
    MakeBall();
    run.Step(1);
    move->StartMove();
    run.Step(3);
    Tap();
    run.Step(1);  // the tap is read in Update, after this frame's physics step
    // Because the tap comes after the physics step, gravity hasn't yet taken anything off and the
    // speed is the full playerSpeed.
    EXPECT_FLOAT_EQ(move->speed, move->playerSpeed);
    Tap();
    run.Step(1);
    EXPECT_FLOAT_EQ(move->speed, move->playerSpeed);  // a second tap does not stack
    EXPECT_EQ(taps, 2);
}

TEST_F(BallTest, StopMovingFreezesTheBallKeepsItsSpeedAndIgnoresTaps) {
    MakeBall();
    run.Step(1);
    move->StartMove();
    run.Step(5);
    move->StopMoving();
    const float y = Y(), speed = move->speed;
    Tap();
    run.Step(5);
    // Compared exactly, as a frozen ball must not move at all.
    EXPECT_EQ(Y(), y);
    EXPECT_EQ(move->speed, speed);
    EXPECT_EQ(taps, 0);
    move->StartMove();  // resumes with a fresh leap
    // No Step is needed in between: StartMove sets the speed itself.
    EXPECT_FLOAT_EQ(move->speed, move->playerSpeed);
}

TEST_F(BallTest, TuningComesFromThePreferencesWhenStoredAndUsable) {
    engine::Prefs::SetFloat("playerSpeed", 2.f);
    // The two values are judged separately: the NaN falls back to 0.09 with a warning, while the
    // stored speed of 2 is kept without one.
    engine::Prefs::SetFloat("playerGravity", std::numeric_limits<float>::quiet_NaN());
    MakeBall();
    run.Step(1);
    EXPECT_FLOAT_EQ(move->playerSpeed, 2.f);
    EXPECT_FLOAT_EQ(move->gravity, 0.09f);
    EXPECT_FLOAT_EQ(move->speed, 2.f);
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 1);
}

// A row gives the stored pair, the pair the ball should end up with, and the number of warnings,
// one for each rejected value. A speed of 40 with gravity 0.09 would rise for 444 steps to about
// 710 units, while 0.05 is already below zero after the first step's gravity.
TEST_F(BallTest, StoredTuningOutsideASaneRangeKeepsTheDefaultWithOneWarning) {
    struct Case {
        float speed, gravity;
        float wantSpeed, wantGravity;
        int warnings;
    };
    const Case cases[] = {
        {2.f, 0.1f, 2.f, 0.1f, 0},       // usable
        {1.6f, 0.f, 1.6f, 0.09f, 1},     // no gravity: the ball never comes down
        {1.6f, -0.5f, 1.6f, 0.09f, 1},   // gravity pulling up
        {1e30f, 0.09f, 1.6f, 0.09f, 1},  // so fast that gravity no longer changes the speed
        {40.f, 0.09f, 1.6f, 0.09f, 1},   // a leap far above the view
        {0.05f, 0.09f, 1.6f, 0.09f, 1},  // a tap that does not lift the ball
        {-3.f, -1.f, 1.6f, 0.09f, 2},
    };
    for (const Case& c : cases) {
        engine::Prefs::SetFloat("playerSpeed", c.speed);
        engine::Prefs::SetFloat("playerGravity", c.gravity);
        // The log keeps the warnings of earlier rows, so each row counts from here.
        const int before = run.Logs().Count(engine::LogLevel::Warning);
        MakeBall();
        run.Step(1);
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.gravity);
        EXPECT_FLOAT_EQ(move->playerSpeed, c.wantSpeed);
        EXPECT_FLOAT_EQ(move->gravity, c.wantGravity);
        EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning) - before, c.warnings);
    }
}

// The arguments are speed, gravity and step length. A speed of 0.05 is down to -0.04 before the
// first move, so the height is 0; with no gravity or a negative one the ball never turns back, so
// it is infinite.
TEST_F(BallTest, LeapHeightIsFiniteOnlyForABallThatComesDown) {
    EXPECT_NEAR(PlayerMove::LeapHeight(1.6f, 0.09f, 0.02f), 1.0744f, 1e-3f);  // 17 rising steps
    EXPECT_EQ(PlayerMove::LeapHeight(0.05f, 0.09f, 0.02f), 0.f);
    EXPECT_TRUE(std::isinf(PlayerMove::LeapHeight(1.6f, 0.f, 0.02f)));
    EXPECT_TRUE(std::isinf(PlayerMove::LeapHeight(1.6f, -1.f, 0.02f)));
    EXPECT_GT(PlayerMove::LeapHeight(1e30f, 0.09f, 0.02f), 1e20f);  // worked out, not stepped through
}

TEST_F(BallTest, TheSpinAnimationRunsOnlyWhenCanTurnIsOne) {
    for (int canTurn : {0, 2, 1}) {
        engine::Prefs::SetInt("canTurn", canTurn);
        MakeBall();
        auto* spin = ball->AddBehaviour<engine::Animator>();
        // Assigned after MakeBall has finished building but before the first frame, which is when
        // the ball decides whether the animation runs.
        move->animObject = spin;
        run.Step(1);
        EXPECT_EQ(spin->Enabled(), canTurn == 1) << canTurn;
    }
}

TEST_F(BallTest, ViewTakesTheSavedSkinAndARandomColourAndChangesByIndex) {
    auto* skins = engine::Assets::Create<gameplay::SkinDataSO>("SkinDataSO");
    skins->Init();
    skins->SetSkinIndex(5);  // a skin this ball does not have: it wears skin 0
    auto red = std::make_shared<render::Sprite>();
    gameplay::PlayerView* view = nullptr;
    {
        engine::BuildScope scope;
        view = fieldkit::MakePlayerView(engine::SceneObject::Create("Ball"));
        view->skinDataSO = skins;
        // Only position 2 gets a sprite, so the check on `red` below can't pass with another
        // colour's sprite. The checks after this block need no Step: the view has chosen its skin
        // and colour by the time the scope closes.
        view->coloredSkins[0].SkinColors = {nullptr, nullptr, red, nullptr};
    }
    EXPECT_EQ(view->SkinIndex, 0);
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 1);
    // The colour is random, so the test can just ask that there is one.
    EXPECT_NE(view->PlayerColor, SingleColor::None);
    view->ChangePlayerColor(2);
    EXPECT_EQ(view->PlayerColor, SingleColor::Red);
    EXPECT_EQ(view->PlayerColorName, "Red");
    EXPECT_EQ(view->PlayerColorSprite, red);
    // The question is whether the tag names a colour at all, not whether it is the ball's own: the
    // ball is red here.
    EXPECT_TRUE(view->IsColorTag("Yellow"));
    EXPECT_FALSE(view->IsColorTag("CheckPoint"));
}

TEST_F(BallTest, ContinueReturnsTheBallToTheLastCheckpointOrItsStart) {
    MakeBall();
    // The depth of 2 is there to show that a return keeps x and y but puts z at 0.
    ball->transform().SetPosition({0, -1.5f, 2});
    auto* checkPoints = engine::SceneObject::Create("CheckPoints")->AddBehaviour<gameplay::CheckPointController>();
    checkPoints->player = ball;
    // The start position has to be taken by the end of this frame, because the ball is moved away
    // right after it.
    run.Step(1);
    ball->transform().SetPosition({0, 9, 0});
    ball->SetActive(false);
    checkPoints->OnContinueGame();
    EXPECT_EQ(ball->transform().Position(), engine::Vector3(0, -1.5f, 0));
    EXPECT_TRUE(ball->ActiveSelf());
    // From here on the checkpoint replaces the start as the place to return to.
    checkPoints->UpdatePlayerCheckPoint({0, 6});
    checkPoints->OnContinueGame();
    EXPECT_EQ(ball->transform().Position(), engine::Vector3(0, 6, 0));
}
