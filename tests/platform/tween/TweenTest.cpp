/*
 * Checks easing functions as plain calls, then tweens in a stepped world: start, delay, loops,
 * pausing, killing and the loss of a target. A new tween changes nothing until Step runs the
 * engine's update; from then on its elapsed time, 0.125 s a frame, is taken as a share of its
 * duration, shaped by the ease and applied to a transform or handed to a setter. Handles still
 * answer queries after their tween has ended, and many checks rely on that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TweenFixture.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

using namespace engine;
using tween::Ease;
using tween::LoopType;
using tween::RotateMode;
using tween::Tween;
using tween::Tweens;
using tweentest::TweenTest;

TEST(Ease, EveryKindStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so a kind added after InOutBounce would need a new upper bound
    // here. The last two checks feed times outside 0 .. 1, which must be clamped even for kinds
    // that overshoot in between.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(tween::Evaluate(static_cast<Ease>(e), 0.f), 0.f);
        EXPECT_EQ(tween::Evaluate(static_cast<Ease>(e), 1.f), 1.f);
        EXPECT_EQ(tween::Evaluate(static_cast<Ease>(e), -0.5f), 0.f);
        EXPECT_EQ(tween::Evaluate(static_cast<Ease>(e), 1.5f), 1.f);
    }
}

TEST(Ease, KindsHaveTheirShapes) {
    struct Case {
        Ease ease;
        float at, share;
    };
    // Shares follow from the usual formulas: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, OutExpo at
    // 0.5 is 1 - 2^-5, and OutBounce at 0.5 is 0.75 + 0.015625, on its second arc.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},       {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::cos(Mathf::PI / 4)},               {Ease::OutExpo, 0.5f, 1 - 1 / 32.f},
        {Ease::InOutCubic, 0.5f, 0.5f},   {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) EXPECT_NEAR(tween::Evaluate(c.ease, c.at), c.share, 1e-5f) << static_cast<int>(c.ease);
    EXPECT_GT(tween::Evaluate(Ease::OutBack, 0.7f), 1.f);  // overshoots the end
    EXPECT_LT(tween::Evaluate(Ease::InBack, 0.3f), 0.f);   // pulls back first
    EXPECT_EQ(tween::kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, MovesWithTheDefaultEaseAndEndsExactlyAtItsDuration) {
    Tween t = Tween::Move(T(), {8, 0, 0}, 1.f);
    EXPECT_EQ(X(), 0.f);  // nothing moves before the engine's tween update
    Step(4);
    EXPECT_FLOAT_EQ(X(), 6.f);  // out-quad: three quarters of the way at half time
    Step(3);
    EXPECT_TRUE(t.IsActive());
    Step(1);
    EXPECT_EQ(T().Position(), (Vector3{8, 0, 0}));
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());  // killed once complete
}

TEST_F(TweenTest, DesignerCurveReplacesTheEase) {
    // Reaches the end at half time and stays there.
    Tween::LocalMove(T(), {4, 0, 0}, 1.f).SetEase(AnimationCurve{{0, 0}, {0.5f, 1}, {1, 1}});
    Step(2);
    EXPECT_FLOAT_EQ(X(), 2.f);  // the curve's own ease-in-out: half way at a quarter
    Step(2);
    EXPECT_FLOAT_EQ(X(), 4.f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItStarts) {
    Tween::LocalMove(T(), {8, 0, 0}, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(Note("start")).OnComplete(
        Note("complete"));
    Step(2);
    T().SetLocalPosition({4, 0, 0});  // moved by someone else while the tween waits
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"start@4"}));
    EXPECT_FLOAT_EQ(X(), 4.f);
    Step(4);
    // Half of the 1 s after the delay has passed and the way was from 4 to 8, so x is 6. A start
    // value read at creation would give 4.
    EXPECT_FLOAT_EQ(X(), 6.f);
    Step(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"start@4", "complete@12"}));
}

TEST_F(TweenTest, GetterSetterTweensOfFloatsAndRoundedIntegers) {
    float alpha = 1;
    int count = 0;
    int updates = 0, completions = 0;
    Tween::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.f, 0.5f).SetEase(Ease::Linear);
    Tween::To([&] { return count; }, [&](int v) { count = v; }, 10, 1.f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++completions; });
    Step(3);
    // Three frames are 0.375 s, which is 0.75 of this tween's 0.5 s, so alpha has gone from 1 to
    // 0.25.
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    EXPECT_EQ(count, 4);  // 3.75 rounds to 4
    Step(10);
    EXPECT_EQ(alpha, 0.f);
    EXPECT_EQ(count, 10);
    // One update for each of the 8 frames in 1 s, the completing one included; the 5 frames after
    // it add none.
    EXPECT_EQ(updates, 8);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, InstantTweenJumpsAtItsFirstUpdate) {
    int completions = 0;
    // Even with no duration the value is not set here but in the first update, which also
    // completes and kills the tween.
    Tween t = Tween::Move(T(), {5, 0, 0}, 0.f).OnComplete([&] { ++completions; });
    EXPECT_EQ(X(), 0.f);
    Step();
    EXPECT_EQ(X(), 5.f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        LoopType type;
        std::vector<float> xAtEvenFrames;  // frames 2, 4, ..., 12
    };
    // A loop is 4 frames at 2 units a frame. On the boundary at frame 4, Restart already shows the
    // next loop's start, 0, and Yoyo its turning point, 8. The third loop runs forward in both
    // cases, so both end at 8.
    const Case cases[] = {
        {LoopType::Restart, {4, 0, 4, 0, 4, 8}},  // each loop starts from the start value
        {LoopType::Yoyo, {4, 8, 4, 0, 4, 8}},     // every second loop runs back
    };
    for (const Case& c : cases) {
        T().SetLocalPosition({});
        int steps = 0, completions = 0;
        Tween t = Tween::LocalMove(T(), {8, 0, 0}, 0.5f)
                      .SetEase(Ease::Linear)
                      .SetLoops(3, c.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completions; });
        EXPECT_FLOAT_EQ(t.Duration(), 1.5f);
        for (float x : c.xAtEvenFrames) {
            Step(2);
            EXPECT_FLOAT_EQ(X(), x) << "frame " << frames;
        }
        EXPECT_EQ(t.CompletedLoops(), 3);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompletingEndsTheCurrentLoop) {
    int completions = 0;
    Tween t = Tween::LocalMove(T(), {8, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] {
        ++completions;
    });
    EXPECT_EQ(t.Duration(), -1.f);
    // 99 frames are 24 loops of 4 and 3 frames more, at 2 units a frame: x is 6.
    Step(99);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FLOAT_EQ(X(), 6.f);
    // There is no last loop to run to, so completing finishes the loop under way. OnComplete runs
    // here, although stepping alone would never bring it about.
    t.Kill(true);
    EXPECT_EQ(X(), 8.f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillLeavesTheValueOrCompletesIt) {
    for (bool complete : {false, true}) {
        T().SetLocalPosition({});
        int completions = 0;
        Tween t = Tween::LocalMove(T(), {8, 0, 0}, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        Step(4);
        t.Kill(complete);
        Step(8);
        EXPECT_FLOAT_EQ(X(), complete ? 8.f : 4.f);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, RotationsTurnTheShortestOrTheFullWay) {
    T().SetLocalEulerAngles({0, 0, 350});
    Tween::LocalRotate(T(), {0, 0, 10}, 1.f, RotateMode::Fast).SetEase(Ease::Linear);
    auto* wheel = SceneObject::Create("wheel");
    // 720 degrees is the same pose as 0, so the wheel needs the mode that keeps whole turns; the
    // shortest way would be no turn at all.
    Tween::Rotate(wheel->transform(), {0, 0, 720}, 1.f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Step(4);
    EXPECT_FLOAT_EQ(T().LocalEulerAngles().z, 360.f);  // +20 degrees through 360, not -340
    EXPECT_FLOAT_EQ(wheel->transform().EulerAngles().z, 360.f);
    Step(4);
    // Angles are read back unwrapped: 350 + 20 is 370, not 10.
    EXPECT_FLOAT_EQ(T().LocalEulerAngles().z, 370.f);
    EXPECT_FLOAT_EQ(wheel->transform().EulerAngles().z, 720.f);
}

TEST_F(TweenTest, ScaleAndLocalMoveOfAChild) {
    object->transform().SetLocalPosition({10, 0, 0});
    auto* child = SceneObject::Create("child", object);
    Tween::LocalMove(child->transform(), {0, 2, 0}, 0.5f);
    Tween::Scale(child->transform(), 3.f, 0.5f);
    Step(4);
    EXPECT_EQ(child->transform().LocalPosition(), (Vector3{0, 2, 0}));
    EXPECT_EQ(child->transform().Position(), (Vector3{10, 2, 0}));
    EXPECT_EQ(child->transform().LocalScale(), (Vector3{3, 3, 3}));
}

TEST_F(TweenTest, StopsByItselfWhenItsTargetIsDestroyed) {
    int updates = 0, completions = 0;
    Tween move = Tween::Move(T(), {8, 0, 0}, 1.f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
    struct Holder : Behaviour {
        float value = 0;
    };
    auto* holder = object->AddBehaviour<Holder>();
    // The lambdas hold a bare pointer that the tween cannot see, so SetTarget is what ties the
    // tween to the holder's life. Without it the setter could be called after the holder is gone.
    Tween fade = Tween::To([holder] { return holder->value; }, [holder](float v) { holder->value = v; }, 1.f, 1.f)
                     .SetTarget(holder);
    Step(2);
    Destroy(object);
    Step();  // the object goes at the end of this frame
    EXPECT_EQ(updates, 3);
    Step(8);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto* other = SceneObject::Create("other");
    float value = 0;
    Tween::Move(T(), {8, 0, 0}, 1.f);
    Tween::Scale(T(), 2.f, 1.f);
    // Getter and setter tell the tween nothing about a target; naming the transform makes this the
    // third tween that Kill counts below.
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 1.f).SetTarget(&T());
    Tween keeps = Tween::Move(other->transform(), {8, 0, 0}, 1.f);
    Step();
    EXPECT_TRUE(Tweens::IsTweening(&T()));
    EXPECT_EQ(Tweens::Kill(&T()), 3);
    EXPECT_FALSE(Tweens::IsTweening(&T()));
    const float x = X();
    Step(2);
    EXPECT_EQ(X(), x);
    EXPECT_TRUE(keeps.IsActive());
    EXPECT_EQ(Tweens::KillAll(true), 1);
    EXPECT_EQ(other->transform().Position().x, 8.f);
}

TEST_F(TweenTest, GameTimeByDefaultAndRealTimeOnRequest) {
    auto* other = SceneObject::Create("other");
    Tween::LocalMove(T(), {8, 0, 0}, 1.f).SetEase(Ease::Linear);
    Tween::LocalMove(other->transform(), {8, 0, 0}, 1.f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0);
    // These are still 0.5 s of real time, though game time stands still at a scale of 0.
    Step(4);
    EXPECT_EQ(X(), 0.f);
    EXPECT_FLOAT_EQ(other->transform().LocalPosition().x, 4.f);
}

TEST_F(TweenTest, PauseHoldsAndRestartReplaysAKeptTween) {
    Tween t = Tween::LocalMove(T(), {8, 0, 0}, 1.f).SetEase(Ease::Linear).SetAutoKill(false).OnStart(Note("start"));
    Step(2);
    t.Pause();
    Step(4);
    EXPECT_FLOAT_EQ(X(), 2.f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // 2 frames were used before the pause, so 6 of these 8 finish the tween. With auto-kill off it
    // stays alive for Restart.
    Step(8);
    EXPECT_TRUE(t.IsActive());  // kept after completing
    EXPECT_EQ(X(), 8.f);
    // Puts the value back at once, without waiting for a step; OnStart runs again in the next one,
    // frame 14 + 1 = 15.
    t.Restart();
    EXPECT_EQ(X(), 0.f);
    Step(2);
    EXPECT_FLOAT_EQ(X(), 2.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"start@1", "start@15"}));
}
