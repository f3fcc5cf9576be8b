/*
 * Tests the animation that sends copies of an item template from one point to another on a canvas
 * of its own. The fixture builds the templates and a behaviour with fixed start and end points;
 * each test then changes the data, calls Begin() or Play() and advances the headless clock. Checks
 * read the live instances for position, colour and scale, and count the events for arrival and
 * completion. Data must be set before the animation starts, and an order of time steps matters
 * wherever a test adds up delays.
 */
#include <functional>
#include <string>
#include <vector>

#include "../../platform/ui/UIFixture.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "toolbox/animation/AnimationBehaviour.h"

using namespace ui;
using engine::SceneObject;
using engine::Vector3;
using Norra::Toolbox::AnimationBehaviour;
using Norra::Toolbox::AnimationCanvas;
using Norra::Toolbox::AnimationGroupData;
using Norra::Toolbox::FadeType;
using Norra::Toolbox::GraphicAnimationObject;
using Norra::Toolbox::ParticleHandler;
using Norra::Toolbox::PathType;
using Norra::Toolbox::PointType;
using Norra::Toolbox::ScaleType;

namespace {

// Global because the effects that play are made from a template and the tests hold no pointer to
// them. SetUp() sets it back to 0 for each test.
int g_plays = 0;

class CountingEffect : public ParticleHandler {
public:
    void Play() override { ++g_plays; }
};

// Supplies only a count. The grid test uses it to show that the number of items can come from the
// group data.
class FourGroup : public AnimationGroupData {
public:
    int GroupCount() const override { return 4; }
};

// World with one animation ready to play. Its flight goes from (200, 300) to (800, 1500), and
// tests override only the settings they are about.
class Flight : public uitest::UIWorld {
protected:
    void SetUp() override {
        UIWorld::SetUp();
        g_plays = 0;
        SceneObject* holder = SceneObject::Create("Templates");
        canvasTemplate = engine::MakeTemplate("FlyCanvas", [](SceneObject& root) {
            RectTransform::Of(&root);
            auto* canvas = root.AddBehaviour<Canvas>();
            root.AddBehaviour<CanvasScaler>();
            auto* fly = root.AddBehaviour<AnimationCanvas>();
            // The flying canvas needs its references set inside the template, so that each copy
            // made from it comes with its own canvas, background and safe area.
            fly->SetCanvas(canvas);
            SceneObject* bg = NewUIObject("Background", &root);
            RectTransform::Of(bg)->Stretch();
            auto* image = bg->AddBehaviour<Image>();
            auto* background = bg->AddBehaviour<GraphicAnimationObject>();
            background->graphic = image;
            fly->background = background;
            SceneObject* area = NewUIObject("SafeArea", &root);
            RectTransform::Of(area)->Stretch();
            fly->safeArea = RectTransform::Of(area);
        }, holder);
        itemTemplate = engine::MakeTemplate("Star", [](SceneObject& root) {
            // The size of 40 matters to the grid test, which expects neighbouring stars exactly 40
            // apart.
            RectTransform::Of(&root)->SetSizeDelta({40, 40});
            auto* image = root.AddBehaviour<Image>();
            root.AddBehaviour<GraphicAnimationObject>()->graphic = image;
        }, holder);
        effectTemplate = engine::MakeTemplate("Sparkle", [](SceneObject& root) {
            RectTransform::Of(&root);
            root.AddBehaviour<CountingEffect>();
        }, holder);
        auto* object = SceneObject::Create("Stars");
        anim = object->AddBehaviour<AnimationBehaviour>();
        anim->onComplete.AddListener([this] { ++completions; });
        anim->onInstanceArrive.AddListener([this] { ++arrivals; });
        auto& d = anim->data;
        d.itemTemplate = itemTemplate;
        d.canvasTemplate = canvasTemplate;
        d.fromPointType = PointType::Vector3;
        d.fromPosition = {200, 300, 0};
        d.toPointType = PointType::Vector3;
        d.toPosition = {800, 1500, 0};
        d.isOnArriveEnabled = true;
    }

    SceneObject* canvasTemplate = nullptr;
    SceneObject* itemTemplate = nullptr;
    SceneObject* effectTemplate = nullptr;
    AnimationBehaviour* anim = nullptr;
    int completions = 0;
    int arrivals = 0;
};

}  // namespace

TEST_F(Flight, OneInstanceStartsExactlyAtTheStartPointAndMoreScatterWithinTheRadius) {
    anim->data.spawnRadius = 80;
    anim->data.instanceCount = 1;
    anim->Begin();
    ASSERT_EQ(anim->Instances().size(), 1u);
    // The radius is already 80 here, but a single item ignores it and starts exactly on the point.
    EXPECT_EQ(anim->Instances()[0]->transform().Position(), Vector3(200, 300, 0));

    anim->data.instanceCount = 6;
    anim->Play();  // again: starts over
    ASSERT_EQ(anim->Instances().size(), 6u);
    bool moved = false;
    for (const auto& item : anim->Instances()) {
        const Vector3 p = item->transform().Position();
        // The small extra over 80 allows for float rounding when an item lies on the edge of the
        // circle.
        EXPECT_LE(Vector3::Distance(p, {200, 300, 0}), 80.001f);
        moved = moved || p != Vector3(200, 300, 0);
    }
    // One item away from the centre is enough, as the test doesn't fix how the others are spread.
    EXPECT_TRUE(moved);
    run.AdvanceSeconds(1.1);
    EXPECT_EQ(arrivals, 6);
    for (const auto& item : anim->Instances()) EXPECT_LT(Vector3::Distance(item->transform().Position(), {800, 1500, 0}), 0.01f);
}

// The timeline: the first item leaves at 0.5 s and the fifth at 0.5 + 4 x 0.1 = 0.9 s, landing at
// 1.9 s. The end delay of 0.2 s puts completion at 2.1 s, and the canvas may stay another 0.3 s,
// until 2.4 s.
TEST_F(Flight, CompletesAfterStartDelayIntervalsFlightAndEndDelay) {
    auto& d = anim->data;
    d.startDelay = 0.5f;
    d.interval = 0.1f;
    d.instanceCount = 5;
    d.duration = 1;
    d.endDelay = 0.2f;
    d.particleDestroyDelay = 0.3f;
    int begins = 0, ends = 0;
    d.isOnBeginEnabled = d.isOnCompleteEnabled = true;
    anim->onAnimationBegin.AddListener([&] { ++begins; });
    anim->onAnimationComplete.AddListener([&] { ++ends; });
    anim->Begin();
    run.AdvanceSeconds(0.45);
    EXPECT_EQ(begins, 0);
    // Now at 0.55 s, just past the start delay of 0.5 s; the check before it stood at 0.45 s.
    run.AdvanceSeconds(0.1);
    EXPECT_EQ(begins, 1);
    // Moves to 2.05 s, between the last landing at 1.9 s and completion at 2.1 s. Here the two end
    // events can be told apart, and the canvas must still exist.
    run.AdvanceSeconds(2.05 - 0.55);
    EXPECT_EQ(ends, 1);  // the items are done at 1.9
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(anim->CanvasInstance());
    run.AdvanceSeconds(0.1);  // 2.15
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(anim->Instances().empty());
    // Now at 2.55 s, later than the 2.4 s at which the canvas is due to go.
    run.AdvanceSeconds(0.4);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Find("FlyCanvas(Clone)"), nullptr);
}

TEST_F(Flight, FadeInItemsHiddenInTheQueueAreNotActivatedAndPlayNoSpawnEffect) {
    struct Case {
        FadeType fade;
        bool activated;
    };
    for (const Case& c : {Case{FadeType::FadeIn, false}, Case{FadeType::FadeOut, true}, Case{FadeType::NoFade, true}}) {
        SCOPED_TRACE(static_cast<int>(c.fade));
        g_plays = 0;
        auto& d = anim->data;
        d.fade = c.fade;
        d.hideQueuedInstances = true;
        d.instanceCount = 3;
        d.interval = 0.2f;
        d.spawnParticle = effectTemplate;
        anim->Play();
        // Right after Play() all items are hidden, the first one included, whatever the fade.
        for (const auto& item : anim->Instances()) EXPECT_FALSE(item->ActiveSelf());
        // The three items are due at 0, 0.2 and 0.4 s, so at 0.5 s each has had its turn. An item
        // still inactive now was left out on purpose and not merely waiting.
        run.AdvanceSeconds(0.5);
        for (const auto& item : anim->Instances()) EXPECT_EQ(item->ActiveSelf(), c.activated);
        EXPECT_EQ(g_plays, c.activated ? 3 : 0);
        // Ends this round's flight, so that its items can't add plays to the next round's count.
        anim->Stop();
    }
}

// The waypoint lies half the distance from the start, in the direction of the end turned by the
// angle. For (0, 0) to (400, 0) and 90 degrees that is 200 units straight up, (0, 200). Equal
// points have no distance, so the waypoint stays on the start at any angle.
TEST_F(Flight, BezierAngleWaypointLiesOnTheTurnedHalfWay) {
    struct Case {
        Vector3 from, to;
        float angle;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 400, 0}, 0, {0, 200, 0}},        // straight up: halfway up the line
        {{0, 0, 0}, {400, 0, 0}, 90, {0, 200, 0}},        // level: b = 0, then turned by the angle
        {{0, 400, 0}, {0, 0, 0}, 0, {0, 200, 0}},         // straight down: -90 from the start
        {{10, 10, 0}, {10, 10, 0}, 30, {10, 10, 0}},      // start = end
    };
    for (const Case& c : cases) {
        const auto path = AnimationBehaviour::Waypoints(PathType::BezierAngle, c.from, c.to, c.angle, {});
        // The list holds the waypoint and the end. The start is not part of it, which is why a
        // linear path below has a single entry.
        ASSERT_EQ(path.size(), 2u);
        // Turning by an angle goes through float trigonometry, so the waypoint is compared with a
        // tolerance, while the end point is passed through unchanged and must be equal.
        EXPECT_LT(Vector3::Distance(path[0], c.expected), 1e-3f) << c.angle;
        EXPECT_EQ(path[1], c.to);
    }
    EXPECT_EQ(AnimationBehaviour::Waypoints(PathType::Linear, {}, {1, 2, 3}, 0, {}).size(), 1u);
    EXPECT_EQ(AnimationBehaviour::Waypoints(PathType::BezierControl, {}, {1, 2, 3}, 0, {5, 5, 0})[0], Vector3(5, 5, 0));
}

TEST_F(Flight, FadesAndScalesRunOverTheFlight) {
    auto& d = anim->data;
    d.instanceCount = 2;
    d.duration = 1;
    d.fade = FadeType::FadeInOut;
    d.scale = ScaleType::CustomValue;
    d.scaleStartValue = 0.5f;
    d.scaleEndValue = 2;
    // The expected values below are read straight off the elapsed time, which works only with a
    // linear ease.
    d.ease = tween::Ease::Linear;
    anim->Begin();
    // Looks the item up at each call, so every check sees the current value.
    auto alpha = [&] { return anim->Instances()[0]->GetBehaviour<Image>()->color.a; };
    auto scale = [&] { return anim->Instances()[0]->transform().LocalScale().x; };
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_FLOAT_EQ(scale(), 0.5f);
    run.AdvanceSeconds(0.5);
    // Halfway through, the fade is at its peak and the scale is 0.5 + 1.5 x 0.5 = 1.25. The
    // tolerance covers the frame at which the clock stops.
    EXPECT_NEAR(alpha(), 1, 0.05);
    EXPECT_NEAR(scale(), 1.25f, 0.05);
    run.AdvanceSeconds(0.45);
    // At 0.95 s the second half of the fade has 0.05 of 0.5 s left, which gives an alpha of 0.1.
    // The scale is 0.5 + 1.5 x 0.95 = 1.925.
    EXPECT_NEAR(alpha(), 0.1, 0.05);  // on its way back
    EXPECT_NEAR(scale(), 1.925, 0.05);
}

TEST_F(Flight, GroupDataLaysTheItemsOutInAGrid) {
    // Static because the animation is handed its address and is torn down only after the test body
    // has ended.
    static FourGroup group;
    anim->data.groupData = &group;
    anim->data.constraint = Norra::Toolbox::FlexibleGridLayout::Constraint::FixedColumns;
    // Without movement the items stay where the grid puts them, so their positions can be checked.
    // Arrivals and completion are still reported at the end.
    anim->data.isMove = false;
    anim->Begin();
    ASSERT_EQ(anim->Instances().size(), 4u);
    // Four 40 x 40 stars in one row at the middle of the screen.
    std::vector<float> xs;
    for (const auto& item : anim->Instances()) {
        EXPECT_NEAR(item->transform().Position().y, 960, 0.01);
        xs.push_back(item->transform().Position().x);
    }
    // Stars 40 wide with no gap and centred on x = 540 stand at 480, 520, 560 and 600. The outer
    // two average 540.
    EXPECT_NEAR(xs[1] - xs[0], 40, 0.01);
    EXPECT_NEAR((xs[0] + xs[3]) / 2, 540, 0.01);
    run.AdvanceSeconds(1.1);
    EXPECT_EQ(arrivals, 4);
    EXPECT_EQ(completions, 1);
}

// Whatever is missing, the animation must complete exactly once, so that nothing waiting for it is
// left hanging. Settings that can't work log an error, while zero or negative counts and a zero
// duration pass without one.
TEST_F(Flight, MissingSettingsAndEmptyEffectsEndCleanly) {
    struct Case {
        const char* name;
        std::function<void(Norra::Toolbox::AnimationData&)> change;
        const char* error;  // null: plays normally
    };
    const Case cases[] = {
        {"no item template", [](auto& d) { d.itemTemplate = nullptr; }, "the item template is not set"},
        {"no canvas template", [](auto& d) { d.canvasTemplate = nullptr; }, "the canvas template is not set"},
        {"no start transform", [](auto& d) { d.fromPointType = PointType::Transform; }, "fromTransform is not set"},
        {"no control point", [](auto& d) { d.pathType = PathType::BezierControl; }, "controlPoint is not set"},
        {"no instances", [](auto& d) { d.instanceCount = 0; }, nullptr},
        {"negative instances", [](auto& d) { d.instanceCount = -3; }, nullptr},
        {"no duration", [](auto& d) { d.duration = 0; d.fade = FadeType::FadeInOut; d.scale = ScaleType::ScaleInOut; }, nullptr},
    };
    // Each case starts from this copy. Without it the changes would pile up, and a later case
    // would fail on the template removed by the first.
    const auto defaults = anim->data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        anim->data = defaults;
        c.change(anim->data);
        completions = 0;
        // Old lines must go first, or an error from the previous case would satisfy or spoil the
        // check below.
        run.Logs().Clear();
        anim->Begin();
        run.AdvanceSeconds(0.1);
        EXPECT_EQ(completions, 1);
        if (c.error) EXPECT_TRUE(run.Logs().Contains(c.error));
        else EXPECT_FALSE(run.Logs().Contains("[AnimationBehaviour]"));
    }
}

TEST_F(Flight, StopCleansUpWithoutCompleting) {
    anim->data.instanceCount = 3;
    anim->Begin();
    // Two frames in, the items are on their way, so Stop() has a running flight to break off.
    run.Step(2);
    anim->Stop();
    // Waits well past the time a flight with these settings needs, so an arrival or completion
    // left scheduled by mistake would show up here.
    run.AdvanceSeconds(1.5);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(arrivals, 0);
    EXPECT_TRUE(anim->Instances().empty());
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Find("FlyCanvas(Clone)"), nullptr);
}
