/*
 * Builds sequences out of tweens, intervals and callbacks, steps the world at 8 frames a second
 * and compares the result with a timeline worked out by hand. Callbacks are stamped with the frame
 * they ran in, so time t of a sequence shows up t / 0.125 frames after it began. Additions come
 * before the first step, because a started sequence refuses them.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/engine/SceneObject.h"

using namespace engine;
using tween::Ease;
using tween::LoopType;
using tween::Sequence;
using tween::Tween;
using tweentest::TweenTest;
using Journal = std::vector<std::string>;

namespace {
// Linear easing keeps expected positions to plain fractions: 4 units in 0.5 s is 1 unit a frame.
Tween Slide(Transform& t, Vector3 to, float duration) { return Tween::LocalMove(t, to, duration).SetEase(Ease::Linear); }
}  // namespace

TEST_F(TweenTest, AppendedTweenStartsWhereThePreviousOneEnded) {
    Sequence seq = Sequence::Create();
    // The second slide reads its start value when its turn comes, not here where x is still 0. So
    // frame 6 expects (4, 2, 0); a start taken at build time would give (2, 2, 0).
    seq.Append(Slide(T(), {4, 0, 0}, 0.5f)).Append(Slide(T(), {4, 4, 0}, 0.5f));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.f);
    const Vector3 expected[] = {{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {4, 4, 0}};
    for (const Vector3& p : expected) {
        Step(2);
        EXPECT_EQ(T().LocalPosition(), p) << "frame " << frames;
    }
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, InsertJoinAndIntervalsPlaceTweensOnTheTimeline) {
    Sequence seq = Sequence::Create();
    seq.Append(Slide(T(), {4, 0, 0}, 0.5f))                                                 // 0 .. 0.5
        .Insert(0.25f, Tween::LocalRotate(T(), {0, 0, 90}, 0.5f).SetEase(Ease::Linear))  // 0.25 .. 0.75
        .Join(Tween::Scale(T(), 3.f, 0.25f).SetEase(Ease::Linear))                       // with the insert
        .AppendInterval(0.5f)                                                             // 0.75 .. 1.25
        .AppendCallback(Note("end"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
    Step(2);
    EXPECT_FLOAT_EQ(X(), 2.f);
    EXPECT_FLOAT_EQ(T().LocalScale().x, 1.f);
    EXPECT_FLOAT_EQ(T().LocalEulerAngles().z, 0.f);
    // At 0.5 s the rotation is 0.25 / 0.5 of the way to 90, while the joined scale, lasting only
    // 0.25 s, is already finished.
    Step(2);
    EXPECT_FLOAT_EQ(X(), 4.f);
    EXPECT_FLOAT_EQ(T().LocalScale().x, 3.f);
    EXPECT_FLOAT_EQ(T().LocalEulerAngles().z, 45.f);
    Step(2);
    EXPECT_FLOAT_EQ(T().LocalEulerAngles().z, 90.f);
    Step(4);
    EXPECT_EQ(journal, Journal{"end@10"});

    Sequence padded = Sequence::Create();
    // An interval placed past the end also pads the gap before it, giving 1 + 0.5 = 1.5; the
    // callback adds no time.
    padded.InsertInterval(1.f, 0.5f).AppendCallback(Note("padded"));
    EXPECT_FLOAT_EQ(padded.Duration(), 1.5f);
}

TEST_F(TweenTest, CallbacksRunAtTheirTimesAfterTheChildrenOfTheirFrame) {
    Sequence seq = Sequence::Create();
    seq.OnStart(Note("seq.start")).OnComplete(Note("seq.complete"));
    // The callback inserted at 0.5 moves the end from 0.25 to 0.5, so the interval after it runs
    // to 0.75 and the last callback falls in frame 6, not 4.
    seq.AppendCallback(Note("cb0"))
        .Append(Slide(T(), {1, 0, 0}, 0.25f).OnStart(Note("a.start")).OnComplete(Note("a.complete")))
        .InsertCallback(0.5f, Note("cb0.5"))
        .AppendInterval(0.25f)
        .AppendCallback(Note("cb0.75"));
    Step(8);
    EXPECT_EQ(journal, (Journal{"seq.start@1", "cb0@1", "a.start@1", "a.complete@2", "cb0.5@4", "cb0.75@6",
                                "seq.complete@6"}));
}

TEST_F(TweenTest, RestartLoopPutsChildrenBackAndRunsTheirCallbacksAgain) {
    Sequence seq = Sequence::Create();
    seq.Append(Slide(T(), {4, 0, 0}, 0.5f)).AppendCallback(Note("end")).InsertCallback(0, Note("begin"));
    seq.SetLoops(2, LoopType::Restart).OnStepComplete(Note("step")).OnComplete(Note("done"));
    const float xAtEvenFrames[] = {2, 0, 2, 4};  // at 0.5 the second loop has just begun
    for (float x : xAtEvenFrames) {
        Step(2);
        EXPECT_FLOAT_EQ(X(), x) << "frame " << frames;
    }
    // Time 0.5 both ends loop one and starts loop two, so frame 4 runs `end`, then the new loop's
    // `begin`, then the step callback. No loop follows frame 8, hence no `begin` there.
    EXPECT_EQ(journal, (Journal{"begin@1", "end@4", "begin@4", "step@4", "end@8", "step@8", "done@8"}));
}

TEST_F(TweenTest, YoyoLoopPlaysChildrenAndCallbacksBackwards) {
    Sequence seq = Sequence::Create();
    // Played backwards, the mark at 0.25 is passed 0.25 s into the second loop, at 0.75 s in all:
    // frame 6.
    seq.Append(Slide(T(), {4, 0, 0}, 0.5f)).InsertCallback(0.25f, Note("mid"));
    seq.SetLoops(2, LoopType::Yoyo);
    const float xAtEvenFrames[] = {2, 4, 2, 0};
    for (float x : xAtEvenFrames) {
        Step(2);
        EXPECT_FLOAT_EQ(X(), x) << "frame " << frames;
    }
    EXPECT_EQ(journal, (Journal{"mid@2", "mid@6"}));
}

TEST_F(TweenTest, NestedSequenceRestartsWithItsParent) {
    Sequence inner = Sequence::Create();
    inner.Append(Slide(T(), {2, 0, 0}, 0.25f)).Append(Slide(T(), {4, 0, 0}, 0.25f)).OnStart(Note("inner"));
    Sequence outer = Sequence::Create();
    outer.Append(inner).AppendInterval(0.25f);
    outer.SetLoops(2, LoopType::Restart);
    inner.Kill();  // nested: controlled through the outer sequence only
    EXPECT_TRUE(inner.IsActive());
    // One outer loop is 0.5 + 0.25 = 0.75 s, or 6 frames, so frame 6 shows x back at 0. Frame 12
    // still shows 4, because the interval only holds the value.
    const float xAtEvenFrames[] = {2, 4, 0, 2, 4, 4};
    for (float x : xAtEvenFrames) {
        Step(2);
        EXPECT_FLOAT_EQ(X(), x) << "frame " << frames;
    }
    EXPECT_EQ(journal, (Journal{"inner@1", "inner@6"}));
}

// Three parts on slots 0, 1, 2 that each step to the next slot every half second and jump from
// the last slot back to the first (an instant tween), looping for ever.
TEST_F(TweenTest, InstantTweensJumpAtTheirTimeInALoopingSequence) {
    std::vector<SceneObject*> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(SceneObject::Create("node", object));
        nodes.back()->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
    }
    const float d = 0.5f;
    Sequence seq = Sequence::Create();
    for (int i = 0; i < 3; ++i)
        for (int b = 1; b <= 3; ++b) {
            const int slot = (i + b) % 3;
            // Moving into slot 0 is the jump, so it gets no duration. Part 1, for example, slides
            // from 1 to 2 in 0 .. 0.5, jumps to 0 at 0.5 and slides back to 1 in 1 .. 1.5.
            seq.Insert((b - 1) * d, Slide(nodes[i]->transform(), {static_cast<float>(slot), 0, 0}, slot == 0 ? 0 : d));
        }
    seq.SetLoops(-1, LoopType::Restart);
    auto xs = [&] {
        return std::vector<float>{nodes[0]->transform().LocalPosition().x, nodes[1]->transform().LocalPosition().x,
                                  nodes[2]->transform().LocalPosition().x};
    };
    Step();
    EXPECT_EQ(xs(), (std::vector<float>{0.25f, 1.25f, 0}));  // the last part jumped to slot 0 at once
    Step(3);
    EXPECT_EQ(xs(), (std::vector<float>{1, 0, 0}));  // part 1 reached slot 2 and jumped back
    Step(4);
    EXPECT_EQ(xs(), (std::vector<float>{0, 0, 1}));
    Step(5);  // a new loop began at 1.5 s
    EXPECT_EQ(xs(), (std::vector<float>{0.25f, 1.25f, 0}));
}

TEST_F(TweenTest, KillingASequenceStopsOrCompletesItsChildren) {
    for (bool complete : {false, true}) {
        T().SetLocalPosition({});
        journal.clear();
        Sequence seq = Sequence::Create();
        seq.Append(Slide(T(), {4, 0, 0}, 1.f)).AppendCallback(Note("end")).OnComplete(Note("done"));
        Step(4);
        seq.Kill(complete);
        Step(8);
        EXPECT_FLOAT_EQ(X(), complete ? 4.f : 2.f);
        // A completing kill runs the callbacks inside Kill, before the last 8 steps, hence `frames
        // - 8`. The counter is not reset between passes: the second kill is at frame 16.
        EXPECT_EQ(journal, complete ? (Journal{"end@" + std::to_string(frames - 8), "done@" + std::to_string(frames - 8)})
                                    : Journal{});
        EXPECT_FALSE(seq.IsActive());
    }
}

TEST_F(TweenTest, SequenceStopsWhenEveryTargetOfItsTweensIsDestroyed) {
    auto* other = SceneObject::Create("other");
    Sequence seq = Sequence::Create();
    seq.Append(Slide(T(), {4, 0, 0}, 1.f)).Join(Slide(other->transform(), {4, 0, 0}, 1.f)).AppendCallback(Note("end"));
    Step(2);
    Destroy(object);
    Step(2);
    EXPECT_TRUE(seq.IsActive());  // the other part still moves
    EXPECT_FLOAT_EQ(other->transform().LocalPosition().x, 2.f);
    Destroy(other);
    // Steps on to frame 14, well past the callback's time of 1 s, to show that it never runs once
    // both targets are gone.
    Step(10);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(journal.empty());
}

TEST_F(TweenTest, SequenceRefusesTweensItCannotHold) {
    Tween running = Slide(T(), {1, 0, 0}, 1.f);
    Tween fresh = Slide(T(), {1, 0, 0}, 1.f);
    Step();
    Sequence a = Sequence::Create();
    a.Append(running);  // has started
    Sequence b = Sequence::Create();
    b.AppendInterval(1.f);
    Tween spare = Slide(T(), {2, 0, 0}, 1.f);
    a.Append(spare);
    b.Append(spare);  // already in `a`
    a.Append(a);      // itself
    b.Append(Tween());
    Step();
    b.AppendInterval(1.f);  // `b` has started now
    // The two are `running`, which had started on its own, and the interval added to `b` after its
    // first step.
    EXPECT_EQ(run.Logs().Count("has already started"), 2);
    EXPECT_EQ(run.Logs().Count("already in a sequence"), 1);
    EXPECT_EQ(run.Logs().Count("cannot hold itself"), 1);
    EXPECT_EQ(run.Logs().Count("the tween is empty"), 1);
    EXPECT_FLOAT_EQ(a.Duration(), 1.f);
    EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenTest, CallbackKillingItsSequenceStopsItAtOnce) {
    Sequence seq = Sequence::Create();
    // Both callbacks stand at 0.25 s, and the kill in the first must keep the second from running
    // in that same update. The slide has already moved for this frame, so x stays at 4 * 0.25 = 1.
    seq.Append(Slide(T(), {4, 0, 0}, 1.f))
        .InsertCallback(0.25f, [&] { seq.Kill(); })
        .InsertCallback(0.25f, Note("after"))
        .OnComplete(Note("done"));
    Step(8);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FLOAT_EQ(X(), 1.f);
    EXPECT_TRUE(journal.empty());
}
