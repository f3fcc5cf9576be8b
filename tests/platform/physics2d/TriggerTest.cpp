/*
 * Drives the 2D physics through whole frames of a HeadlessRunner and checks which trigger entries
 * it reports. The fixture's makers give an object a TriggerLog and a collider; Step clears the
 * shared journal, runs frames and returns what the logs wrote meanwhile, so an expected list
 * covers only those frames. A pair that starts to overlap is normally written twice, once from
 * each side, and then stays quiet until it has parted. Between steps the scenes are changed by
 * direct moves, body moves, tweens, layers or parents. The last test compares the reports with
 * geometry worked out here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/tween/Tween.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Notes "self<-other" for every trigger entry of its object.
class TriggerLog : public Behaviour {
public:
    Journal* journal = nullptr;
    // Optional. Runs inside the physics step, after the entry is noted, so the entry stays in the
    // journal even if this disables or destroys the other object.
    std::function<void(Collider2D*)> react;
    void OnTriggerEnter2D(Collider2D* other) override {
        journal->push_back(Name() + "<-" + other->Name());
        if (react) react(other);
    }
};

// One physics step per frame (50 frames per second, fixed step 0.02 s).
class TriggerTest : public ::testing::Test {
protected:
    TriggerTest() { run.SetFramesPerSecond(50); }

    SceneObject* Make(const std::string& name, Vector2 at, SceneObject* parent = nullptr) {
        auto* o = SceneObject::Create(name, parent);
        o->transform().SetLocalPosition(at);
        o->AddBehaviour<TriggerLog>()->journal = &journal;
        return o;
    }
    CircleCollider2D* Circle(const std::string& name, Vector2 at, float radius, SceneObject* parent = nullptr) {
        auto* c = Make(name, at, parent)->AddBehaviour<CircleCollider2D>();
        c->SetRadius(radius);
        c->SetIsTrigger(true);
        return c;
    }
    BoxCollider2D* Box(const std::string& name, Vector2 at, Vector2 size, SceneObject* parent = nullptr) {
        auto* b = Make(name, at, parent)->AddBehaviour<BoxCollider2D>();
        b->SetSize(size);
        b->SetIsTrigger(true);
        return b;
    }
    // Steps and returns the entries reported meanwhile.
    Journal Step(int frames = 1) {
        journal.clear();
        run.Step(frames);
        return journal;
    }

    HeadlessRunner run;
    Journal journal;
};

}  // namespace

TEST_F(TriggerTest, EntryIsReportedOnceToBothAndAgainOnlyAfterLeaving) {
    CircleCollider2D* ball = Circle("ball", {0, 0}, 0.5f);
    auto* body = ball->Owner()->AddBehaviour<Rigidbody2D>();
    ball->Owner()->transform().SetLocalPosition({0, 0, 5});
    Circle("star", {3, 0}, 0.5f);
    EXPECT_EQ(Step(), Journal{});

    // Radii 0.5 + 0.5 overlap below a distance of 1; here it is 3 - 2.2 = 0.8. At 2.4 it is 0.6,
    // still inside. Going back to 0 parts the two, so 3.9, at a distance of 0.9, counts as a new
    // entry.
    body->MovePosition({2.2f, 0});
    EXPECT_EQ(Step(), (Journal{"ball<-star", "star<-ball"}));
    EXPECT_EQ(ball->Owner()->transform().Position(), (Vector3{2.2f, 0, 5}));  // moved in the step, z kept
    EXPECT_EQ(body->Position(), (Vector2{2.2f, 0}));
    body->MovePosition({2.4f, 0});
    EXPECT_EQ(Step(5), Journal{});  // still inside

    body->MovePosition({0, 0});
    EXPECT_EQ(Step(), Journal{});
    body->MovePosition({3.9f, 0});
    EXPECT_EQ(Step(), (Journal{"ball<-star", "star<-ball"}));
}

TEST_F(TriggerTest, SeveralEntriesInOneStepAreEachReported) {
    Circle("star", {5, 0}, 0.3f);
    Box("segment", {5.5f, 0}, {0.2f, 2});
    auto* solid = Make("wall", {4.2f, 0})->AddBehaviour<PolygonCollider2D>();  // not a trigger
    solid->SetPoints({{-0.2f, -1}, {0.2f, -1}, {0.2f, 1}, {-0.2f, 1}});
    auto* other = Box("other", {5, 3}, {1, 1});
    other->SetIsTrigger(false);
    Circle("far", {20, 0}, 0.5f);
    CircleCollider2D* ball = Circle("ball", {0, 0}, 0.7f);
    Step();
    // The ball now spans x 4.3 to 5.7, which reaches the wall's side at 4.4, the star, and the
    // segment's side at 5.4. The star, 4.7 to 5.3, touches neither of those two, so three pairs
    // give six entries.
    ball->Owner()->transform().SetPosition({5, 0, 0});
    Journal entries = Step();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Journal{"ball<-segment", "ball<-star", "ball<-wall", "segment<-ball", "star<-ball",
                                "wall<-ball"}));
    EXPECT_TRUE(ball->IsTouching(*solid));
    EXPECT_FALSE(ball->IsTouching(*other));
}

TEST_F(TriggerTest, SolidPairsAndCollidersOfOneBodyNeverMeet) {
    auto* a = Box("a", {0, 0}, {1, 1});
    auto* b = Box("b", {0.5f, 0}, {1, 1});
    a->SetIsTrigger(false);
    b->SetIsTrigger(false);
    auto* ball = Circle("ball", {10, 0}, 0.5f);
    ball->Owner()->AddBehaviour<Rigidbody2D>();
    auto* second = ball->Owner()->AddBehaviour<BoxCollider2D>();
    second->SetIsTrigger(true);
    Circle("part", {0, 0.2f}, 0.3f, ball->Owner());  // a child of the same body
    EXPECT_EQ(Step(3), Journal{});
    // One trigger in a pair is enough for both sides to be told; a stays solid.
    b->SetIsTrigger(true);
    EXPECT_EQ(Step(), (Journal{"a<-b", "b<-a"}));
}

TEST_F(TriggerTest, LayersKeptApartNeverMeetAndEveryOtherPairStillDoes) {
    auto& physics = engine::PhysicsWorld2D::Current();
    physics.SetLayersMeet(1, 1, false);
    auto* ring = Box("ring", {0, 0}, {1, 1});
    auto* star = Circle("star", {0.3f, 0}, 0.3f);
    auto* ball = Circle("ball", {0.6f, 0}, 0.3f);
    ring->SetLayer(1);
    star->SetLayer(1);
    ball->SetLayer(2);
    auto sorted = [](Journal j) {
        std::sort(j.begin(), j.end());
        return j;
    };
    EXPECT_EQ(sorted(Step()), (Journal{"ball<-ring", "ball<-star", "ring<-ball", "star<-ball"}));
    EXPECT_FALSE(ring->IsTouching(*star));
    star->SetLayer(0);  // a layer that meets every other; its pairs are made again
    // Ball and star were touching already, yet are reported again; ring and ball, whose layers did
    // not change, are not.
    EXPECT_EQ(sorted(Step()), (Journal{"ball<-star", "ring<-star", "star<-ball", "star<-ring"}));
    EXPECT_TRUE(physics.LayersMeet(1, 2));
    EXPECT_FALSE(physics.LayersMeet(1, 1));
}

TEST_F(TriggerTest, InactiveObjectsAndDisabledCollidersTakeNoPart) {
    CircleCollider2D* ball = Circle("ball", {10, 0}, 0.5f);
    CircleCollider2D* star = Circle("star", {-0.3f, 0}, 0.3f);
    BoxCollider2D* changer = Box("changer", {0.7f, 0}, {0.6f, 0.6f});
    star->SetEnabled(false);
    changer->Owner()->SetActive(false);
    Step();
    ball->Owner()->transform().SetPosition({0.2f, 0, 0});
    EXPECT_EQ(Step(), Journal{});

    star->SetEnabled(true);  // enabled while overlapping: an entry
    EXPECT_EQ(Step(), (Journal{"ball<-star", "star<-ball"}));
    changer->Owner()->SetActive(true);
    EXPECT_EQ(Step(), (Journal{"ball<-changer", "changer<-ball"}));

    ball->Owner()->SetActive(false);  // leaving by deactivation, coming back inside
    // This step lets the world see the ball gone. Coming back then makes new entries with both
    // star and changer, two lines for each pair: 4.
    Step();
    ball->Owner()->SetActive(true);
    Journal entries = Step();
    EXPECT_EQ(entries.size(), 4u);
}

TEST_F(TriggerTest, ObjectsMovedByTweensCarryTheirColliders) {
    CircleCollider2D* ball = Circle("ball", {0, 2}, 0.25f);
    auto* ring = SceneObject::Create("ring");
    Box("segment", {2, 0}, {0.5f, 0.5f}, ring);  // on the ring's right
    SceneObject* bar = Box("bar", {10, 0}, {0.2f, 0.2f})->Owner();
    EXPECT_EQ(Step(), Journal{});

    // The segment's centre is 2 from the pivot, so it meets the ball once 2 * sin(angle left to
    // turn) falls to 0.25 + 0.25, at about 75.5 degrees. The tween turns 9 degrees a frame: 72 is
    // still clear, 81 is not, so the first nine steps must test no pose beyond 72.
    tween::Tween::LocalRotate(ring->transform(), {0, 0, 90}, 0.2f).SetEase(tween::Ease::Linear);
    EXPECT_EQ(Step(9), Journal{});  // the segment swings up towards the ball
    EXPECT_EQ(Step(2), (Journal{"ball<-segment", "segment<-ball"}));

    // A growing bar reaches the ball through its scale.
    ball->Owner()->transform().SetPosition({10, 2, 0});
    EXPECT_EQ(Step(), Journal{});
    // Scale 20 makes the 0.2 box 4 high, with its top at y = 2; the ball's lowest point, 1.75, is
    // reached at scale 17.5. The tween lasts 5 frames, and the sixth leaves room for a pose tested
    // one frame late.
    tween::Tween::Scale(bar->transform(), 20.f, 0.1f);
    EXPECT_EQ(Step(6), (Journal{"ball<-bar", "bar<-ball"}));
    EXPECT_TRUE(ball->IsTouching(*bar->GetBehaviour<Collider2D>()));
}

TEST_F(TriggerTest, ConcavePolygonMeetsOnlyWhereItHasArea) {
    // A "C" open to the right: its notch is empty.
    auto* c = Make("c", {0, 0})->AddBehaviour<PolygonCollider2D>();
    c->SetIsTrigger(true);
    c->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}});
    // Takes up y 1.3 to 1.7 of a notch that runs from 1 to 2: inside the outline's hull, but in
    // none of its area.
    CircleCollider2D* ball = Circle("ball", {2, 1.5f}, 0.2f);  // in the notch
    EXPECT_EQ(Step(), Journal{});
    // Wholly inside the arm and crossing none of its sides, so being contained must count as
    // meeting.
    ball->Owner()->transform().SetPosition({2, 2.5f, 0});  // in the upper arm
    EXPECT_EQ(Step(), (Journal{"c<-ball", "ball<-c"}));
}

TEST_F(TriggerTest, ColliderDisabledByAnEarlierCallbackGetsNoReport) {
    CircleCollider2D* ball = Circle("ball", {0, 0}, 0.5f);
    CircleCollider2D* changer = Circle("changer", {3, 0}, 0.5f);
    CircleCollider2D* star = Circle("star", {3, 0.1f}, 0.1f);
    // The ball has to be told first: changer is then disabled by the time its own report would
    // come, and only one side of that pair is written. Whether the star still hears of the ball is
    // not checked.
    ball->Owner()->GetBehaviour<TriggerLog>()->react = [&](Collider2D* other) {
        if (other == changer) other->SetEnabled(false);
        if (other == star) Destroy(other->Owner());
    };
    // Uses up the entries between changer and star, which overlap from the start.
    Step();
    ball->Owner()->transform().SetPosition({3, 0, 0});
    Journal entries = Step();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "ball<-changer"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "changer<-ball"), 0);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "ball<-star"), 1);
    EXPECT_EQ(Step(3), Journal{});  // spent: no more entries
}

// The tween system is made inside the physics step, while the engine walks its systems.
TEST_F(TriggerTest, CallbackMayStartTheFirstTweenOfTheWorld) {
    CircleCollider2D* ball = Circle("ball", {0, 0}, 0.5f);
    CircleCollider2D* star = Circle("star", {0, 0.2f}, 0.5f);
    ball->Owner()->AddBehaviour<Animator>();  // a system made after the physics
    ball->Owner()->GetBehaviour<TriggerLog>()->react = [&](Collider2D* other) {
        tween::Tween::Scale(other->transform(), 0.f, 0.1f);
    };
    // The circles overlap from the start, so the tween begins in the first step, and its 0.1 s, 5
    // frames, end well within ten.
    Step(10);
    EXPECT_EQ(star->transform().LocalScale(), Vector3::Zero());
}

// Colliders carried together by a drifting parent keep their overlap, so it is not tested again;
// a change of one of them alone (shape, place, parent, enabled flag) must still be seen.
TEST_F(TriggerTest, CollidersCarriedTogetherStillMeetWhenOneOfThemChanges) {
    auto* ring = SceneObject::Create("ring");
    BoxCollider2D* box = Box("box", {0, 0}, {1, 1}, ring);
    auto* holder = SceneObject::Create("holder", ring);
    holder->transform().SetLocalPosition({0.1f, 0.1f, 0});
    // Seen from the ring, the dot's centre is at {0.75, 0.75}, which is 0.354 from the box's
    // corner at {0.5, 0.5} and so just beyond the radius 0.3. Their bounding boxes do overlap, so
    // only a test of the real shapes keeps them apart.
    CircleCollider2D* dot = Circle("dot", {0.65f, 0.65f}, 0.3f, holder);  // off the box's corner
    auto drift = [&](int frames) {
        Journal all;
        for (int i = 0; i < frames; ++i) {
            ring->transform().Translate({0.05f, 0, 0});
            for (const std::string& entry : Step()) all.push_back(entry);
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    const Journal met{"box<-dot", "dot<-box"};
    EXPECT_EQ(drift(3), Journal{});

    struct Change {
        const char* what;
        std::function<void()> make, undo;
    };
    // Each `make` closes the gap of 0.354 and each `undo` opens it again. The size moves the
    // corner to 0.6 and the offset moves the centre to 0.65, both leaving 0.212; the two changes
    // of place bring the centre to 0.7, leaving 0.283; the last two cases raise the radius to 0.4.
    const std::vector<Change> changes{
        {"size", [&] { box->SetSize({1.2f, 1.2f}); }, [&] { box->SetSize({1, 1}); }},
        {"offset", [&] { dot->SetOffset({-0.1f, -0.1f}); }, [&] { dot->SetOffset({}); }},
        {"radius", [&] { dot->SetRadius(0.4f); }, [&] { dot->SetRadius(0.3f); }},
        {"own place", [&] { dot->transform().SetLocalPosition({0.6f, 0.6f, 0}); },
         [&] { dot->transform().SetLocalPosition({0.65f, 0.65f, 0}); }},
        {"parent's place", [&] { holder->transform().SetLocalPosition({0.05f, 0.05f, 0}); },
         [&] { holder->transform().SetLocalPosition({0.1f, 0.1f, 0}); }},
        {"enabled again", [&] { dot->SetEnabled(false), drift(1), dot->SetRadius(0.4f), dot->SetEnabled(true); },
         [&] { dot->SetRadius(0.3f); }},
    };
    for (const Change& change : changes) {
        change.make();
        // Two frames but one pair of lines: the entry must not be repeated while the two are
        // carried on. The drift after `undo` lets the parting be seen, or the next change would
        // bring no new entry.
        EXPECT_EQ(drift(2), met) << change.what;
        EXPECT_TRUE(box->IsTouching(*dot)) << change.what;
        change.undo();
        EXPECT_EQ(drift(2), Journal{}) << change.what;
        EXPECT_FALSE(box->IsTouching(*dot)) << change.what;
    }
    dot->Owner()->SetParent(box->Owner(), false);  // the same local place, now from the box
    EXPECT_EQ(drift(2), met);
}

namespace {
// `t` tells how far along the edge the nearest point lies, held to its ends. The ends must differ,
// or this divides by zero.
float SqrDistanceToEdge(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float t = std::clamp(Vector2::Dot(p - a, ab) / ab.SqrMagnitude(), 0.f, 1.f);
    return (p - (a + ab * t)).SqrMagnitude();
}

// Whether a circle meets a convex polygon, worked out directly from the world corners.
bool CircleMeetsCorners(Vector2 c, float r, const std::vector<Vector2>& corners) {
    // A centre on the same side of each edge is inside, and keeping two flags accepts either
    // winding. The edge distance catches a centre outside but within `r`; the flags catch one so
    // deep inside that no edge is that near.
    bool left = true, right = true;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Vector2 edge = corners[i] - corners[j], to = c - corners[j];
        const float cross = edge.x * to.y - edge.y * to.x;
        left = left && cross >= 0;
        right = right && cross <= 0;
        if (SqrDistanceToEdge(c, corners[j], corners[i]) <= r * r) return true;
    }
    return left || right;
}
}  // namespace

// Parts of a turning hub (a box and a dot) against balls all around it, for turns alone and
// turns with growth, a stretch or a moving carrier: every entry must be where the geometry says.
TEST_F(TriggerTest, PartsOfATurningHubMeetWhatTheyReachAtEveryTurn) {
    struct Motion {
        const char* what;
        std::function<void(SceneObject& carrier, Transform& hub, int frame)> apply;
    };
    const std::vector<Motion> motions{
        {"turn", [](SceneObject&, Transform& hub, int i) { hub.SetLocalEulerAngles({0, 0, 7.3f * i}); }},
        {"turn and grow",
         [](SceneObject&, Transform& hub, int i) {
             const float s = 1 + 0.35f * std::sin(0.2f * i);
             hub.SetLocalEulerAngles({0, 0, -9.1f * i});
             hub.SetLocalScale({s, s, 1});
         }},
        {"turn, stretched",
         [](SceneObject&, Transform& hub, int i) {
             hub.SetLocalScale({1.7f, 0.6f, 1});
             hub.SetLocalEulerAngles({0, 0, 11.f * i});
         }},
        {"turn while carried",
         [](SceneObject& carrier, Transform& hub, int i) {
             carrier.transform().SetLocalPosition({0.04f * i, 0.01f * i, 0});
             hub.SetLocalEulerAngles({0, 0, 6.f * i});
         }},
        {"handed over while turning",  // the hub's parts go to the carrier and come back
         [](SceneObject& carrier, Transform& hub, int i) {
             hub.SetLocalEulerAngles({0, 0, 8.f * i});
             carrier.transform().SetLocalEulerAngles({0, 0, -5.f * i});
             if (i == 30)
                 while (SceneObject* part = hub.Owner()->GetChild(0)) part->SetParent(&carrier, false);
             // Child 0 of the carrier is the hub itself, so taking child 1 until none is left
             // moves only the parts.
             if (i == 55)
                 while (SceneObject* part = carrier.GetChild(1)) part->SetParent(hub.Owner(), false);
         }},
    };
    for (const Motion& motion : motions) {
        SceneObject* carrier = SceneObject::Create("carrier");
        SceneObject* hub = Make("hub", {0.5f, -0.3f}, carrier);
        BoxCollider2D* arm = Box("arm", {1.2f, 0.4f}, {1.0f, 0.3f}, hub);
        arm->transform().SetLocalEulerAngles({0, 0, 20});
        CircleCollider2D* dot = Circle("dot", {-1.0f, 0.2f}, 0.2f, hub);
        std::vector<CircleCollider2D*> balls;
        // The balls must not meet one another, as `expected` has no such pairs. Two of them either
        // differ in radius by at least 0.3, more than 0.12 + 0.12, or are 8 steps and so nearly
        // half a turn apart.
        for (int k = 0; k < 16; ++k) {
            const float angle = 0.39f * k, radius = 0.9f + 0.3f * (k % 8);
            const Vector2 at{0.5f + radius * std::cos(angle), -0.3f + radius * std::sin(angle)};
            balls.push_back(Circle("ball" + std::to_string(k), at, 0.12f));
        }
        // One flag for each ball and part, at 2 * k + s: ball 3 with the dot is 7. They start
        // false, so an overlap at frame 0 counts as an entry.
        std::vector<bool> wasTouching(2 * balls.size(), false);
        for (int frame = 0; frame < 80; ++frame) {
            motion.apply(*carrier, hub->transform(), frame);
            Journal entries = Step();
            std::sort(entries.begin(), entries.end());

            const Affine2D armAt = arm->transform().WorldMatrix(), dotAt = dot->transform().WorldMatrix();
            std::vector<Vector2> corners;
            for (Vector2 p : {Vector2{-0.5f, -0.15f}, Vector2{0.5f, -0.15f}, Vector2{0.5f, 0.15f}, Vector2{-0.5f, 0.15f}})
                corners.push_back(armAt.Apply(p));
            // The dot stays a circle when stretched and takes the larger scale: with 1.7 by 0.6 at
            // angle 0 its radius is 0.2 * 1.7 = 0.34.
            const float dotRadius = 0.2f * std::max(std::hypot(dotAt.a, dotAt.b), std::hypot(dotAt.c, dotAt.d));
            Journal expected;
            for (size_t k = 0; k < balls.size(); ++k) {
                const Vector3 p = balls[k]->transform().Position();
                const bool touching[2] = {CircleMeetsCorners({p.x, p.y}, 0.12f, corners),
                                          (Vector2{p.x, p.y} - dotAt.Apply({0, 0})).Magnitude() <= 0.12f + dotRadius};
                const char* part[2] = {"arm", "dot"};
                for (int s = 0; s < 2; ++s) {
                    if (touching[s] && !wasTouching[2 * k + s]) {
                        expected.push_back(balls[k]->Owner()->Name() + "<-" + part[s]);
                        expected.push_back(std::string(part[s]) + "<-" + balls[k]->Owner()->Name());
                    }
                    wasTouching[2 * k + s] = touching[s];
                }
            }
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(entries, expected) << motion.what << ", frame " << frame;
        }
        Destroy(carrier);
        for (CircleCollider2D* ball : balls) Destroy(ball->Owner());
        // Runs a frame with the old objects destroyed before the next motion makes its own under
        // the same names.
        Step();
    }
}
