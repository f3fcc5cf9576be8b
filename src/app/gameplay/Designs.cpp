/*
 * Assembles in code the templates a run is made from: obstacles, the colour changer and three
 * particle effects, and it fits out the ball. MakeDesigns calls Design for each obstacle, which
 * wraps a small build function in the parts they share: a star, a checkpoint and an end point. The
 * build functions combine rings, bars, crosses and dots, whose segments pair a painted shape with
 * a trigger collider. A colour is an index from 0 to 3 throughout; it selects the palette entry,
 * the tag and the ball's picture, so those orders must agree.
 */
#include "app/gameplay/Designs.h"

#include <cmath>
#include <functional>
#include <memory>

#include "gameplay/ball/PlayerMove.h"
#include "gameplay/ball/PlayerView.h"
#include "gameplay/contact/PlayerCollision.h"
#include "gameplay/feedback/PunchScale.h"
#include "gameplay/field/Star.h"
#include "gameplay/motion/NodedAnim.h"
#include "gameplay/motion/ScalingAnim.h"
#include "gameplay/motion/SimpleTurningAnim.h"
#include "platform/animation/Animator.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Art.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace app {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using gameplay::Obstacle;

namespace {
constexpr float kTh = FieldTuning::segmentThickness;
// Degrees trimmed from each end of an arc's collider: a graze of the next colour passes.
constexpr float kArcGrace = 1.5f;
// Units trimmed from each end of a bar's collider, for the same reason.
constexpr float kBarGrace = 0.04f;

// Segments and the ball's view both take their tags from here, which keeps the two sides equal.
// The index goes straight into kRunColors, so callers keep it within 0 to 3.
std::string ColorTag(int color) { return std::string(gameplay::NameOf(kRunColors[color])); }

SceneObject* Segment(SceneObject& parent, int color, Vector2 position = {}) {
    SceneObject* segment = SceneObject::Create(ColorTag(color), &parent);
    segment->SetTag(ColorTag(color));
    segment->transform().SetLocalPosition(position);
    return segment;
}

render::ShapeRenderer* Paint(SceneObject& o, int color) {
    auto* shape = o.AddBehaviour<render::ShapeRenderer>();
    shape->color = render::Palette::Of(color);
    return shape;
}

// Adds a collider as a trigger on the field layer, ready for its shape to be set. A caller that
// needs another layer sets it afterwards, as BuildBall does.
template <class C>
C* Trigger(SceneObject& o) {
    auto* collider = o.AddBehaviour<C>();
    collider->SetIsTrigger(true);
    collider->SetLayer(RunLayers::Field);
    return collider;
}

void Arc(SceneObject& body, int color, float outerRadius, float startAngle, float sweep = 90) {
    SceneObject* segment = Segment(body, color);
    Paint(*segment, color)->SetArc({outerRadius - kTh, outerRadius, startAngle, sweep});
    // The picture keeps the full sweep and the collider alone is trimmed: a quarter from 0 to 90
    // degrees is hit from 1.5 to 88.5, a sweep of 87.
    render::ArcShape hit{outerRadius - kTh, outerRadius, startAngle + kArcGrace, sweep - 2 * kArcGrace};
    Trigger<engine::PolygonCollider2D>(*segment)->SetPoints(render::ArcOutline(hit, 0.03f));
}

// Four quarter arcs, colour i from startAngle + 90 i; a mirrored ring is its reflection in the
// vertical axis, so the two show the same colour at the top and the bottom when they turn
// against each other.
void Ring(SceneObject& body, float outerRadius, float startAngle, bool mirrored = false) {
    for (int i = 0; i < 4; ++i) {
        const float start = startAngle + 90.f * i;
        // Reflection maps an angle a to 180 - a, which swaps an arc's ends, so the new start comes
        // from the old end: 0 to 90 becomes 90 to 180.
        Arc(body, i, outerRadius, mirrored ? 180.f - start - 90.f : start);
    }
}

void Bar(SceneObject& parent, int color, Vector2 center, Vector2 size, float angle = 0) {
    SceneObject* segment = Segment(parent, color, center);
    // The bar turns about its own centre, since the position is set on the same object; callers
    // that lay bars around a pivot must work out the centre themselves.
    segment->transform().SetLocalEulerAngles({0, 0, angle});
    Paint(*segment, color)->SetRoundedRect(size, kTh / 2);
    // The trim runs along the length alone: a bar 1.02 long is hit over 0.94, at its full
    // thickness.
    Trigger<engine::BoxCollider2D>(*segment)->SetSize({size.x - 2 * kBarGrace, size.y});
}

// An animator that turns `body` once per `period` seconds, started by SimpleTurningAnim.
void Turn(SceneObject& body, float period, bool clockwise) {
    auto* animator = body.AddBehaviour<engine::Animator>();
    auto* turning = body.AddBehaviour<gameplay::SimpleTurningAnim>();
    // The clip is stretched by the animation speed squared, so that playback sped up by that
    // factor still takes one period: at a speed of 2, a 3 s period needs a 12 s clip, played four
    // times as fast.
    const float clipLength = period * turning->AnimSpeed * turning->AnimSpeed;
    auto spin = [&](const char* name, float degrees) {
        auto clip = std::make_shared<engine::AnimationClip>(name, clipLength, true);
        clip->Animate(engine::AnimatedProperty::RotationZ, engine::AnimationCurve::Linear(0, 0, 1, degrees));
        return clip;
    };
    // The idle state has no clip, so the body rests until one of the two triggers below fires;
    // from any state, each trigger leads to its own direction.
    animator->AddState("Idle", nullptr);
    animator->AddState("Clockwise", spin("Clockwise", -360));
    animator->AddState("Anticlockwise", spin("Anticlockwise", 360));
    animator->AddTransition(engine::Animator::AnyState, "clockwise", "Clockwise");
    animator->AddTransition(engine::Animator::AnyState, "anticlockwise", "Anticlockwise");
    turning->anim = animator;
    turning->isClockwise = clockwise;
}

// Moving parts go on a child of the root, so turning or scaling them leaves the star, the
// checkpoint and the end point where they are.
SceneObject* Body(SceneObject& root, const char* name = "Body", Vector2 position = {}) {
    SceneObject* body = SceneObject::Create(name, &root);
    body->transform().SetLocalPosition(position);
    return body;
}

// Four arms of `arm` units from a hub, colour i at 90 i degrees (mirrored: at 180 - 90 i).
void Cross(SceneObject& body, float arm, bool mirrored = false) {
    constexpr float hub = 0.14f;
    for (int i = 0; i < 4; ++i) {
        const float angle = mirrored ? 180.f - 90.f * i : 90.f * i;
        // The centre lies midway between hub and tip: an arm of 1.5 gives a radius of 0.82 and a
        // length of 1.36, covering 0.14 to 1.5. The hub stays open, so the four arms do not run
        // through one another at the pivot.
        const float r = (hub + arm) / 2, rad = angle * engine::Mathf::Deg2Rad;
        Bar(body, i, {r * std::cos(rad), r * std::sin(rad)}, {arm - hub, kTh}, angle);
    }
}

// A row of `slots` segments `width` apart, centred on the path, colours in turn; its nodes slide
// one slot every `secondsPerSlot` (the other way when `reverse`), jumping back off screen. The
// segments are the bar's children, so the obstacle is their grandparent.
void SlidingBar(SceneObject& root, float y, int slots, float width, float secondsPerSlot, bool reverse,
                int firstColor = 0) {
    SceneObject* bar = Body(root, "Bar", {0, y});
    // Subtracting half of slots - 1 centres the row: 8 slots of 1.05 run from -3.675 to 3.675.
    // Each bar is 0.03 shorter than its slot, which leaves a thin gap between neighbours. With 8
    // slots each colour comes twice, so the order still holds where the row wraps round.
    for (int j = 0; j < slots; ++j)
        Bar(*bar, (firstColor + j) % 4, {(j - (slots - 1) / 2.f) * width, 0}, {width - 0.03f, kTh});
    auto* slide = bar->AddBehaviour<gameplay::NodedLinearMoveAnim>();
    slide->nodesParent = bar;
    slide->animDuration = secondsPerSlot;
    slide->isClockwise = reverse;
    slide->easeMode = tween::Ease::Linear;
}

// Dots on a ring, `perColor` of each colour in turn, travelling one slot every `secondsPerSlot`.
void DotRing(SceneObject& body, float radius, int perColor, float dotRadius, float secondsPerSlot) {
    const int count = 4 * perColor;
    for (int j = 0; j < count; ++j) {
        // The half slot puts the top of the ring between two dots: with 16 dots the first stands
        // at 101.25 degrees and the last at 78.75. The first colour then fills the quarter to the
        // left of the top.
        const float rad = (90.f + 360.f * (j + 0.5f) / count) * engine::Mathf::Deg2Rad;
        SceneObject* dot = Segment(body, j / perColor, {radius * std::cos(rad), radius * std::sin(rad)});
        Paint(*dot, j / perColor)->SetCircle(dotRadius);
        // The collider is smaller than the picture, so a slight graze passes: a dot of 0.15 is hit
        // within 0.1275.
        Trigger<engine::CircleCollider2D>(*dot)->SetRadius(dotRadius * 0.85f);
    }
    // The body is its own node parent, so its children must be the dots and nothing else.
    auto* travel = body.AddBehaviour<gameplay::NodedTurningAnim>();
    travel->nodesParent = &body;
    travel->animDuration = secondsPerSlot;
    travel->easeMode = tween::Ease::Linear;
}

// What Design needs to know of an obstacle's size. The half height sets the end point above the
// pivot and, through CheckPointY, how far below it the checkpoint lies, so it should cover the
// body at its furthest reach while moving.
struct Layout {
    float halfHeight;  // end point above the pivot
    float starY = 0;
};

// The checkpoint sits in the gap under the changer below the obstacle, so the ball passes it
// before it takes the changer and the two items placed then start above the top of the view.
float CheckPointY(const Layout& layout) {
    // Measured down from the pivot, hence negative: the lower half of the obstacle, the space
    // between items, the whole changer, then the distance under it. A change to any of these
    // tunings moves the checkpoint with it.
    return -(layout.halfHeight + FieldTuning::betweenSpace + FieldTuning::changerHeight +
             FieldTuning::checkPointUnderChanger);
}

// An obstacle template: the body `build` makes, then a star, the checkpoint and the end point.
Obstacle* Design(SceneObject* library, const RunAssets& assets, FieldPace* pace, std::string name, Layout layout,
                 std::function<void(SceneObject&)> build) {
    // The event pointer is copied out so that the builder, which captures by value, holds just
    // this and not a copy of all the assets.
    Norra::Toolbox::GameEvent* onStar = assets.onStarCollected;
    engine::Ref<FieldPace> paceRef = pace;
    SceneObject* root = engine::MakeTemplate(std::move(name), [=](SceneObject& o) {
        auto* obstacle = o.AddBehaviour<Obstacle>();
        obstacle->ObstacleColors = kRunColors;
        o.AddBehaviour<MotionPace>()->pace = paceRef;
        build(o);

        SceneObject* star = SceneObject::Create("Star", &o);
        star->transform().SetLocalPosition({0, layout.starY});
        star->transform().SetLocalScale({0.45f, 0.45f, 1});
        auto* picture = star->AddBehaviour<render::SpriteRenderer>();
        picture->SetSprite(render::Art::Star());
        picture->sortingOrder = 1;
        // The radius is in the star's own space: scaled by 0.45, it reaches 0.225 units in the
        // obstacle.
        Trigger<engine::CircleCollider2D>(*star)->SetRadius(0.5f);
        star->AddBehaviour<gameplay::Star>()->onStarCollected = onStar;
        obstacle->stars = {star};

        SceneObject* checkPoint = SceneObject::Create("CheckPoint", &o);
        checkPoint->SetTag("CheckPoint");
        checkPoint->transform().SetLocalPosition({0, CheckPointY(layout)});
        Trigger<engine::BoxCollider2D>(*checkPoint)->SetSize({1.2f, 0.1f});
        obstacle->checkPoint = checkPoint;

        // The end point hangs under a Top object, the same arrangement the changer uses. Top stays
        // at the pivot, so the end point's local height is also its height above the root.
        SceneObject* top = SceneObject::Create("Top", &o);
        SceneObject::Create("EndPoint", top)->transform().SetLocalPosition({0, layout.halfHeight});
    }, library);
    return root->GetBehaviour<Obstacle>();
}

Obstacle* TurningRing(SceneObject* library, const RunAssets& assets, FieldPace* pace, std::string name, float radius,
                      float period, bool clockwise, float startAngle = 0) {
    // The layout names the outer radius alone, so the star keeps its default height of 0, in the
    // centre of the ring.
    return Design(library, assets, pace, std::move(name), {radius}, [=](SceneObject& o) {
        SceneObject* body = Body(o);
        Ring(*body, radius, startAngle);
        Turn(*body, period, clockwise);
    });
}

gameplay::ColorChanger* Changer(SceneObject* library, const RunAssets& assets) {
    Norra::Toolbox::GameEvent* onChange = assets.onChangeColor;
    SceneObject* root = engine::MakeTemplate("ColorChanger", [=](SceneObject& o) {
        auto* changer = o.AddBehaviour<gameplay::ColorChanger>();
        changer->onChangeColor = onChange;
        SceneObject* content = SceneObject::Create("Content", &o);
        // The scale applies to the picture's child object alone; the trigger sits on the root and
        // keeps its radius of 0.3.
        content->transform().SetLocalScale({0.6f, 0.6f, 1});
        content->AddBehaviour<render::SpriteRenderer>()->SetSprite(render::Art::ColorChanger());
        changer->content = content;
        auto* trigger = Trigger<engine::CircleCollider2D>(o);
        trigger->SetRadius(0.3f);
        changer->collider2D = trigger;
        SceneObject* top = SceneObject::Create("Top", &o);
        // Half the changer's height, because the pivot is in its middle; CheckPointY counts the
        // full height.
        SceneObject::Create("EndPoint", top)->transform().SetLocalPosition({0, FieldTuning::changerHeight / 2});
    }, library);
    return root->GetBehaviour<gameplay::ColorChanger>();
}
}  // namespace

DesignSet MakeDesigns(SceneObject* library, const RunAssets& assets, FieldPace* pace) {
    DesignSet set;
    // The gentler set: its rings take 5.5 s a turn, against 2.9 to 4.4 s for the turning bodies in
    // the main set. A start angle of 45 centres a colour on the top of the ring, where 0 puts a
    // boundary between two. The slow bar's star hangs half a unit below the bar, so a ball coming
    // from below reaches it first.
    set.opening = {
        TurningRing(library, assets, pace, "SlowRing", 1.8f, 5.5f, true),
        TurningRing(library, assets, pace, "SlowRingBack", 1.8f, 5.5f, false, 45),
        Design(library, assets, pace, "SlowBar", {1.25f, -0.5f},
               [](SceneObject& o) { SlidingBar(o, 0, 8, 1.05f, 0.85f, false); }),
    };
    set.main = {
        TurningRing(library, assets, pace, "FastRing", 1.5f, 2.9f, false),
        TurningRing(library, assets, pace, "Ring", 1.55f, 3.8f, true),
        Design(library, assets, pace, "DoubleRing", {2.0f}, [](SceneObject& o) {
            // The two rings must share one period and turn in opposite directions: that keeps the
            // mirrored inner ring showing the outer ring's colour at the top and the bottom. With
            // different periods the colours would drift apart and could close the way.
            SceneObject* outer = Body(o, "Outer");
            Ring(*outer, 2.0f, 0);
            Turn(*outer, 4.4f, true);
            SceneObject* inner = Body(o, "Inner");
            Ring(*inner, 1.6f, 0, true);
            Turn(*inner, 4.4f, false);
        }),
        Design(library, assets, pace, "Square", {1.98f}, [](SceneObject& o) {
            SceneObject* body = Body(o);
            // A corner lies 1.4 times the square root of 2 from the pivot, about 1.98, which is
            // the half height given above; a larger square needs a larger half height.
            constexpr float half = 1.4f;
            for (int i = 0; i < 4; ++i) {
                // A pinwheel: each side covers one corner, so no corner leaves a gap.
                const float angle = -90.f * i, rad = angle * engine::Mathf::Deg2Rad;
                // Centre of the top side before rotation. With its length of 2 * half - kTh it
                // runs from -half to half - kTh, covering the left corner and stopping where the
                // next side begins.
                const Vector2 c{-kTh / 2, half - kTh / 2};
                Bar(*body, i, {c.x * std::cos(rad) - c.y * std::sin(rad), c.x * std::sin(rad) + c.y * std::cos(rad)},
                    {2 * half - kTh, kTh}, angle);
            }
            Turn(*body, 4.2f, true);
        }),
        Design(library, assets, pace, "Cross", {1.55f, 0}, [](SceneObject& o) {
            // The hub stands 1.1 to the left of the path and the arms are 1.5 long, so they reach
            // 0.4 past it. They cross the path up to about 1.02 above and below the pivot, one
            // colour after another.
            SceneObject* body = Body(o, "Body", {-1.1f, 0});
            Cross(*body, 1.5f);
            Turn(*body, 3.6f, true);
        }),
        Design(library, assets, pace, "DoubleCross", {1.6f, 0}, [](SceneObject& o) {
            // The hubs stand 1.2 from the path with arms of 1.45, so both crosses reach 0.25
            // beyond it. The right one is mirrored and turns the other way at the same period, so
            // arms of the same colour meet on the path.
            SceneObject* left = Body(o, "Left", {-1.2f, 0});
            Cross(*left, 1.45f);
            Turn(*left, 3.6f, true);
            SceneObject* right = Body(o, "Right", {1.2f, 0});
            Cross(*right, 1.45f, true);
            Turn(*right, 3.6f, false);
        }),
        Design(library, assets, pace, "Bars", {1.35f}, [](SceneObject& o) {
            // The bars slide in opposite directions, 2.4 apart, with the star midway between them.
            // The upper row starts two colours on, so the rows do not begin with the same colour
            // above each other.
            SlidingBar(o, -1.2f, 8, 1.05f, 0.55f, false);
            SlidingBar(o, 1.2f, 8, 1.05f, 0.55f, true, 2);
        }),
        Design(library, assets, pace, "Dots", {1.72f}, [](SceneObject& o) { DotRing(*Body(o), 1.55f, 4, 0.15f, 0.3f); }),
        Design(library, assets, pace, "PulseRing", {1.8f}, [](SceneObject& o) {
            // The half height of 1.8 leaves room for the ring at its widest: 1.45 times 1.22 is
            // about 1.77. Turning and pulsing share one body, and the turning clip animates
            // rotation alone.
            SceneObject* body = Body(o);
            Ring(*body, 1.45f, 45);
            Turn(*body, 3.4f, false);
            auto* pulse = body->AddBehaviour<gameplay::ScalingAnim>();
            pulse->scaleAmount = 1.22f;
            pulse->animDuration = 1.8f;
        }),
    };
    set.changers = {Changer(library, assets)};
    return set;
}

SceneObject* MakeExplosionTemplate(SceneObject* library) {
    return engine::MakeTemplate("FailExplosion", [](SceneObject& o) {
        auto* burst = o.AddBehaviour<render::ParticleSystem>();
        burst->duration = 0.2f;
        burst->burstCount = 72;
        burst->startLifetime = {0.6f, 1.2f};
        burst->startSpeed = {2.5f, 9.5f};
        burst->startSize = {0.14f, 0.36f};
        burst->gravity = 3;
        // Emptied first, so that the burst draws from the four run colours and no default colour
        // is mixed in.
        burst->startColors.clear();
        for (int i = 0; i < 4; ++i) burst->startColors.push_back(render::Palette::Of(i));
        burst->stopAction = render::ParticleSystem::StopAction::Destroy;
        burst->sortingOrder = 6;
    }, library);
}

SceneObject* MakeStarPopTemplate(SceneObject* library) {
    return engine::MakeTemplate("StarPop", [](SceneObject& o) {
        auto* sparks = o.AddBehaviour<render::ParticleSystem>();
        sparks->duration = 0.1f;
        sparks->burstCount = 10;
        sparks->startLifetime = {0.3f, 0.55f};
        sparks->startSpeed = {1.5f, 4};
        sparks->startSize = {0.08f, 0.16f};
        sparks->drag = 3;
        sparks->startColors = {render::Palette::Star, engine::Color::White()};
        sparks->stopAction = render::ParticleSystem::StopAction::Destroy;
        sparks->sortingOrder = 7;

        SceneObject* picture = SceneObject::Create("Star", &o);
        // The same scale as the star in Design, so the pop begins at the size of the star just
        // collected.
        picture->transform().SetLocalScale({0.45f, 0.45f, 1});
        auto* star = picture->AddBehaviour<render::SpriteRenderer>();
        star->SetSprite(render::Art::Star());
        star->sortingOrder = 7;
        auto* pop = picture->AddBehaviour<gameplay::PopOut>();
        pop->grow = 2.2f;
        // Shorter than the shortest spark life of 0.3 s, so the picture finishes growing while
        // sparks are still alive and before the effect destroys itself.
        pop->duration = 0.28f;
    }, library);
}

SceneObject* MakeColorBurstTemplate(SceneObject* library) {
    return engine::MakeTemplate("ColorBurst", [](SceneObject& o) {
        // No start colours are given here, unlike in the other two effects, so the template leaves
        // the particle system's own setting in place.
        auto* burst = o.AddBehaviour<render::ParticleSystem>();
        burst->duration = 0.1f;
        burst->burstCount = 26;
        burst->startLifetime = {0.35f, 0.6f};
        burst->startSpeed = {3, 5.5f};
        burst->startSize = {0.08f, 0.18f};
        burst->spawnRadius = 0.25f;
        burst->drag = 4;
        burst->stopAction = render::ParticleSystem::StopAction::Destroy;
        burst->sortingOrder = 4;
    }, library);
}

void BuildBall(SceneObject& ball, const RunAssets& assets) {
    constexpr float scale = 2 * FieldTuning::ballRadius;  // the picture is one unit across
    ball.transform().SetLocalScale({scale, scale, 1});
    auto* picture = ball.AddBehaviour<render::SpriteRenderer>();
    picture->sortingOrder = 5;
    auto* body = ball.AddBehaviour<engine::Rigidbody2D>();
    auto* collider = Trigger<engine::CircleCollider2D>(ball);
    // The ball's scale applies to its collider too, so the radius is divided by it: at a scale of
    // 0.5, a wanted radius of 0.2 is set as 0.4.
    collider->SetRadius(FieldTuning::ballColliderRadius / scale);
    // Must follow Trigger, which has put the collider on the field layer.
    collider->SetLayer(RunLayers::Ball);

    auto* view = ball.AddBehaviour<gameplay::PlayerView>();
    view->skinDataSO = assets.skinDataSO;
    view->spriteRenderer = picture;
    view->PlayerColors = kRunColors;
    // Filled in index order, so that entry i matches the tag of segments painted with colour i.
    for (int i = 0; i < 4; ++i) view->colorTags.push_back(ColorTag(i));
    // The outer list is indexed by skin and the inner one by colour; both follow the numbering of
    // the art.
    for (int skin = 0; skin < render::Art::SkinCount(); ++skin) {
        gameplay::ColoredSkin pictures;
        for (int i = 0; i < 4; ++i) pictures.SkinColors.push_back(render::Art::Ball(skin, i));
        view->coloredSkins.push_back(std::move(pictures));
    }

    auto* spin = ball.AddBehaviour<engine::Animator>();
    auto clip = std::make_shared<engine::AnimationClip>("Spin", 1.2f, true);
    // One clockwise turn in 1.2 s. It rotates the whole ball, which does not alter what the ball
    // touches because its collider is a circle about the same centre.
    clip->Animate(engine::AnimatedProperty::RotationZ, engine::AnimationCurve::Linear(0, 0, 1, -360));
    spin->AddState("Spin", clip);

    auto* move = ball.AddBehaviour<gameplay::PlayerMove>();
    move->animObject = spin;
    move->onTapToBall = assets.onTapToBall;
    move->rigidbody2D = body;

    auto* collision = ball.AddBehaviour<gameplay::PlayerCollision>();
    collision->onDestroyObstacle = assets.onDestroyObstacle;
    collision->onFailGame = assets.onFailGame;
    collision->playerView = view;
}

}  // namespace app
