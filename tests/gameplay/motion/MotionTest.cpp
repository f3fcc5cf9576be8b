/*
 * Runs the looping node, scale and clip animations on simulated time and compares what they show
 * at chosen moments. The node tests place three children on slots at x = 0, 1 and 2 and read their
 * positions midway through a step. Linear easing at one slot a second lets the expected positions
 * be worked out by hand, and the small tolerances allow for the frame at which a reading falls.
 */
#include <gtest/gtest.h>

#include "gameplay/motion/NodedAnim.h"
#include "gameplay/motion/ScalingAnim.h"
#include "gameplay/motion/SimpleTurningAnim.h"
#include "platform/engine/HeadlessRunner.h"

using engine::SceneObject;

namespace {
struct MotionTest : ::testing::Test {
    engine::HeadlessRunner run;
    SceneObject* root = nullptr;
    SceneObject* slots = nullptr;

    // Three nodes at x = 0, 1, 2 under "Slots", moved one slot a second.
    template <class Anim>
    Anim* MakeNoded(bool clockwise = false) {
        // The animation's fields are assigned after it is added, so the whole set-up stays inside
        // one scope. The node count is already logged when the helper returns.
        engine::BuildScope scope;
        root = SceneObject::Create("Bar");
        slots = SceneObject::Create("Slots", root);
        for (int i = 0; i < 3; ++i)
            SceneObject::Create("Node" + std::to_string(i), slots)->transform().SetLocalPosition({float(i), 0, 0});
        auto* anim = root->AddBehaviour<Anim>();
        anim->nodesParent = slots;
        anim->isClockwise = clockwise;
        anim->easeMode = tween::Ease::Linear;
        return anim;
    }
    float X(int node) const { return slots->GetChild(node)->transform().LocalPosition().x; }
};
}  // namespace

TEST_F(MotionTest, LinearMoveSlidesEachNodeOnAndJumpsBackToTheFirstSlot) {
    MakeNoded<gameplay::NodedLinearMoveAnim>();
    EXPECT_TRUE(run.Logs().Contains("3"));
    run.AdvanceSeconds(0.5);
    EXPECT_NEAR(X(0), 0.5f, 0.05f);
    EXPECT_NEAR(X(1), 1.5f, 0.05f);
    EXPECT_NEAR(X(2), 0.f, 1e-4f);  // the wrap is a jump
    run.AdvanceSeconds(1.0);
    // At 1.5 seconds the second step is half done. Node 0 is between slots 1 and 2, node 1 has
    // jumped from slot 2 to slot 0, and node 2 has left slot 0.
    EXPECT_NEAR(X(0), 1.5f, 0.05f);
    EXPECT_NEAR(X(1), 0.f, 1e-4f);
    EXPECT_NEAR(X(2), 0.5f, 0.05f);
    run.AdvanceSeconds(1.25);  // the last step of the loop: every node heads home
    // At 2.75 seconds the third step is three quarters done: node 0 has jumped to 0, node 1 has
    // gone from 0 to 0.75 and node 2 from 1 to 1.75.
    EXPECT_NEAR(X(0), 0.f, 1e-4f);
    EXPECT_NEAR(X(1), 0.75f, 0.05f);
    EXPECT_NEAR(X(2), 1.75f, 0.05f);
}

TEST_F(MotionTest, TurningMovesTheWrapToo) {
    MakeNoded<gameplay::NodedTurningAnim>();
    run.AdvanceSeconds(0.5);
    EXPECT_NEAR(X(0), 0.5f, 0.05f);
    EXPECT_NEAR(X(2), 1.f, 0.05f);  // halfway from the last slot to the first
}

TEST_F(MotionTest, ClockwiseRunsTheSlotsTheOtherWay) {
    MakeNoded<gameplay::NodedTurningAnim>(true);
    run.AdvanceSeconds(0.5);
    EXPECT_NEAR(X(2), 1.5f, 0.05f);  // node 2 is now the first, heading for node 1's slot
    // In this direction node 0 makes the wrap, from x = 0 to x = 2, and is at 1 midway.
    EXPECT_NEAR(X(0), 1.f, 0.05f);
}

TEST_F(MotionTest, DisablingPutsNodesBackAndEnablingStartsOver) {
    auto* anim = MakeNoded<gameplay::NodedLinearMoveAnim>();
    run.AdvanceSeconds(1.25);
    root->SetActive(false);
    // Compared exactly, because disabling writes the starting positions back instead of easing
    // towards them.
    EXPECT_EQ(X(0), 0.f);
    EXPECT_EQ(X(1), 1.f);
    EXPECT_EQ(X(2), 2.f);
    run.AdvanceSeconds(1);
    EXPECT_EQ(X(0), 0.f);  // nothing moves while disabled
    root->SetActive(true);
    run.AdvanceSeconds(0.5);
    // The loop begins again from its first step. Had it resumed at 1.25 seconds, node 0 would now
    // be near 1.75.
    EXPECT_NEAR(X(0), 0.5f, 0.05f);
    EXPECT_NEAR(X(2), 0.f, 1e-4f);
    EXPECT_TRUE(anim->rotateNodesSeq.IsActive());
}

TEST_F(MotionTest, ScalingPulsesAndRestartsFromItsSize) {
    SceneObject* ring = SceneObject::Create("Ring");
    ring->transform().SetLocalScale({2, 2, 1});
    auto* pulse = ring->AddBehaviour<gameplay::ScalingAnim>();
    pulse->scaleAmount = 1.5f;
    pulse->animDuration = 1;
    // The pulse was added to an active object before its fields were set, so switching the object
    // off and on starts it again with these values.
    ring->SetActive(false);
    ring->SetActive(true);
    run.AdvanceSeconds(0.5);
    // Half the duration is the peak: 2 times 1.5 is 3. The second half shrinks it back.
    EXPECT_NEAR(ring->transform().LocalScale().x, 3.f, 0.02f);
    run.AdvanceSeconds(0.25);
    ring->SetActive(false);
    ring->SetActive(true);
    // The restart returns to the original size first. Taking the size in mid-pulse as the new base
    // would make the ring grow with each restart.
    EXPECT_EQ(ring->transform().LocalScale(), engine::Vector3(2, 2, 1));
    run.AdvanceSeconds(1.0);
    EXPECT_NEAR(ring->transform().LocalScale().x, 2.f, 0.02f);
}

TEST_F(MotionTest, SimpleTurningStartsTheClipAtTheSquaredSpeed) {
    SceneObject* cross = nullptr;
    {
        engine::BuildScope scope;
        cross = SceneObject::Create("Cross");
        auto* animator = cross->AddBehaviour<engine::Animator>();
        animator->AddState("Idle", nullptr);
        animator->AddState("Anticlockwise", nullptr);
        animator->AddTransition(engine::Animator::AnyState, "anticlockwise", "Anticlockwise");
        auto* turning = cross->AddBehaviour<gameplay::SimpleTurningAnim>();
        turning->anim = animator;
        turning->isClockwise = false;
    }
    run.Step(1);
    auto* animator = cross->GetBehaviour<engine::Animator>();
    // The test leaves the speed at its default; 0.81 is 0.9 times 0.9.
    EXPECT_FLOAT_EQ(animator->Speed(), 0.81f);
    EXPECT_TRUE(animator->IsInState("Anticlockwise"));
}
