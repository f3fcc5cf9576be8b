/*
 * Steps a headless runner at ten frames a second and compares animated values with ones worked out
 * by hand. Curves are checked first by themselves, then through clips that an Animator plays on
 * scene objects. Triggers select states, the state's clip advances by frame time multiplied by
 * speed, and the curve values land on the transform or in a callback. A trigger set between steps
 * takes effect in the next step, so the tests set it first and step afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

using namespace engine;

TEST(AnimationCurve, HermitePiecesBetweenKeysAndHeldEnds) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 0.f);
    EXPECT_FLOAT_EQ(line.Evaluate(3), 4.f);
    const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    // With s = 0.25 this is 3 * 0.0625 - 2 * 0.015625 = 0.15625, below the 0.25 of a straight line
    // because the ease starts slowly.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent turns the piece between two keys into a step: 1 is held right up to the
    // second key, and 2 begins exactly on it.
    const AnimationCurve step{{0, 1, 0, inf}, {1, 2, inf, 0}};
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.f);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 2.f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.f);
}

namespace {
// A ring with the two turning clips of the obstacles: one turn per second at speed 1.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        run.SetFramesPerSecond(10);
        auto clockwise = std::make_shared<AnimationClip>("Clockwise", 1.f, true);
        clockwise->Animate(AnimatedProperty::RotationZ, AnimationCurve::Linear(0, 0, 1, -360));
        auto anticlockwise = std::make_shared<AnimationClip>("Anticlockwise", 1.f, true);
        anticlockwise->Animate(AnimatedProperty::RotationZ, AnimationCurve::Linear(0, 0, 1, 360));
        anim = ring->AddBehaviour<Animator>();
        // No call names an entry state; the first one added serves as such. Its null clip leaves
        // the ring's rotation alone.
        anim->AddState("Idle", nullptr);
        anim->AddState("Clockwise", clockwise);
        anim->AddState("Anticlockwise", anticlockwise);
        anim->AddTransition(Animator::AnyState, "clockwise", "Clockwise");
        anim->AddTransition(Animator::AnyState, "anticlockwise", "Anticlockwise");
    }
    // The angle comes back signed and not wrapped into 0 to 360, so the tests can compare with
    // -291.6 directly.
    float Z() const { return ring->transform().LocalEulerAngles().z; }

    // Members are initialised in order of declaration, so the runner exists before the ring is
    // created.
    HeadlessRunner run;
    SceneObject* ring = SceneObject::Create("ring");
    Animator* anim = nullptr;
};
}  // namespace

TEST_F(AnimatorTest, TriggersPickTheClipAndSpeedScalesIt) {
    run.Step(3);
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_EQ(Z(), 0.f);

    anim->SetSpeed(0.9f * 0.9f);
    anim->SetTrigger("clockwise");
    EXPECT_TRUE(anim->IsTriggerSet("clockwise"));
    run.Step(10);  // one second
    EXPECT_TRUE(anim->IsInState("Clockwise"));
    EXPECT_FALSE(anim->IsTriggerSet("clockwise"));  // used by the transition
    // Ten steps of 0.1 s at speed 0.81 give the full 0.81, so the step that takes the transition
    // also advances the new clip.
    EXPECT_NEAR(anim->NormalizedTime(), 0.81f, 1e-5f);
    EXPECT_NEAR(Z(), -360 * 0.81f, 1e-3f);
    run.Step(10);
    EXPECT_NEAR(Z(), -360 * 0.62f, 1e-2f);  // looped: 1.62 turns

    anim->SetTrigger("anticlockwise");
    run.Step(5);
    EXPECT_TRUE(anim->IsInState("Anticlockwise"));
    // The new state starts from zero: 5 * 0.1 * 0.81 = 0.405 of a turn, with nothing carried over
    // from the clockwise clip.
    EXPECT_NEAR(Z(), 360 * 0.405f, 1e-2f);
}

TEST_F(AnimatorTest, UnknownTriggerIsReportedAndDisablingReturnsToTheEntryState) {
    anim->SetTrigger("sideways");
    EXPECT_TRUE(run.Logs().Contains("has no trigger named 'sideways'"));
    anim->SetTrigger("clockwise");
    run.Step(2);
    // Left pending on purpose: if disabling did not clear it, the step after enabling would go to
    // Anticlockwise and not rest in Idle.
    anim->SetTrigger("anticlockwise");
    anim->SetEnabled(false);
    EXPECT_FALSE(anim->IsTriggerSet("anticlockwise"));
    const float held = Z();
    run.Step(5);
    EXPECT_EQ(Z(), held);  // no updates while disabled; the pose stays
    anim->SetEnabled(true);
    run.Step(1);
    EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST(Animator, OneShotClipHoldsItsEndAndGoesOnByItsExitTransition) {
    HeadlessRunner run;
    run.SetFramesPerSecond(10);
    auto* popup = SceneObject::Create("popup");
    auto* panel = SceneObject::Create("panel", popup);
    float alpha = -1;
    // Without the loop argument the clip plays once. It lasts 0.5 s while its curves run from 0 to
    // 1, as curves are read at normalised time: two steps are 0.2 s, or 0.4 of the clip.
    auto show = std::make_shared<AnimationClip>("Show", 0.5f);
    show->Animate(AnimatedProperty::ScaleX, AnimationCurve::Linear(0, 0, 1, 1), "panel")
        .Animate(AnimatedProperty::ScaleY, AnimationCurve::Linear(0, 0, 1, 1), "panel")
        .Animate([&](SceneObject&, float v) { alpha = v; }, AnimationCurve::Linear(0, 0, 1, 1));
    auto* anim = popup->AddBehaviour<Animator>();
    anim->AddState("Hidden", nullptr);
    anim->AddState("Show", show);
    anim->AddState("Shown", nullptr);
    anim->AddTransition("Hidden", "show", "Show");
    anim->AddExitTransition("Show", "Shown");
    anim->SetUpdateMode(Animator::UpdateMode::UnscaledTime);
    Time::SetTimeScale(0);  // a paused game: the popup still opens
    anim->SetTrigger("show");
    run.Step(2);
    EXPECT_NEAR(panel->transform().LocalScale().x, 0.4f, 1e-5f);
    EXPECT_NEAR(alpha, 0.4f, 1e-5f);
    run.Step(3);
    EXPECT_TRUE(anim->IsInState("Shown"));
    // The fifth step reaches 0.5 s and leaves the state at once, yet the end values are applied
    // before that, so the panel does not stop short of full size.
    EXPECT_EQ(panel->transform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(alpha, 1.f);
    anim->SetTrigger("show");  // only from Hidden: it waits
    run.Step(3);
    EXPECT_TRUE(anim->IsInState("Shown"));
    EXPECT_TRUE(anim->IsTriggerSet("show"));
}
