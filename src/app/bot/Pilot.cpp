#include "app/bot/Pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace app::bot {

using engine::Affine2D;
using engine::SceneObject;
using engine::Vector2;

namespace {
constexpr int kLeapSteps = 36;      // a leap rises and falls back in about this many physics steps
constexpr int kMaxSteps = 72;       // the farthest look ahead
constexpr int kWaits[] = {3, 7, 12, 18};
constexpr float kJump = 0.5f;       // a move longer than this in one frame is a jump, not a motion
constexpr float kMargin = 0.05f;    // kept from every hazard, for what the look ahead gets wrong
// A climb taps again when the speed has fallen this far: slowly, or hurrying through a long stretch.
constexpr float kTapSpeeds[] = {0.3f, 1.0f};
constexpr float kBetweenChecks = 0.08f;  // how far the ball and a segment may close in a step
constexpr float kClearance = 0.25f;  // a hover keeps this far above the bottom of its zone
constexpr long long kSweepEvery = 24;  // frames between two measures of what a segment sweeps
constexpr long long kSeenWithin = 15;  // frames over which a segment's motion is still measured (> kJudgeEvery steps)
constexpr float kSightBelow = 3.5f;  // how far below and above the ball the pilot looks for items
constexpr float kSightAbove = 6;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kJudgeEvery = 10;  // physics steps between two judgements while a plan is clear
constexpr int kClimbEvery = 2;   // steps between two tries to climb in between

// Physics steps that this frame runs before its Update reads a tap.
int StepsThisFrame() {
    const auto& t = engine::World::Current().TimeData();
    return t.fixedDeltaTime > 0 ? static_cast<int>((t.accumulator + t.deltaTime + 1e-9) / t.fixedDeltaTime) : 0;
}

void Merge(std::vector<Interval>& list) {
    std::sort(list.begin(), list.end(), [](Interval a, Interval b) { return a.lo < b.lo; });
    size_t kept = 0;
    for (Interval i : list) {
        if (kept > 0 && i.lo <= list[kept - 1].hi) list[kept - 1].hi = std::max(list[kept - 1].hi, i.hi);
        else list[kept++] = i;
    }
    list.resize(kept);
}

// The corners of a box or polygon shape in the world.
void WorldPoints(const HazardShape& shape, const Affine2D& world, std::vector<Vector2>& out) {
    out.clear();
    if (shape.kind == HazardShape::Kind::Polygon) {
        for (Vector2 p : shape.points) out.push_back(world.Apply(p));
    } else {
        const Vector2 c = shape.center, h = shape.halfSize;
        for (Vector2 corner : {Vector2{-h.x, -h.y}, Vector2{h.x, -h.y}, Vector2{h.x, h.y}, Vector2{-h.x, h.y}})
            out.push_back(world.Apply(c + corner));
    }
}
}  // namespace

void Pilot::Reset() {
    committed_.reset();
    items_.clear();
    tracked_.clear();
    liveCount_ = 0;
}

bool Pilot::ShouldTap(const Ball& ball, gameplay::ObstacleSpawn& field) {
    fixedStep_ = engine::Time::FixedDeltaTime();
    const long long frame = engine::Time::FrameCount();
    const int steps = StepsThisFrame();
    if (frame != lastCall_ + 1) committed_.reset();  // frames went by unseen: judge afresh
    stepsSinceJudged_ += lastSteps_;
    const bool sameStep = steps == 0 && frame == lastCall_ + 1;
    lastCall_ = frame;
    lastSteps_ = steps;
    // With no physics step in this frame, a tap now moves the ball just as one in the last frame
    // would have: that frame's decision holds.
    if (sameStep) return false;
    // The step a tap now acts on, counted from the last judgement, and the ball just before it.
    const int step = stepsSinceJudged_ + steps + 1;
    highest_ = std::max(highest_, ball.move->transform().Position().y);
    if (committed_ && step - committedAt_ < kJudgeEvery && step <= committed_->horizon) {
        Path path = Start(ball);
        path.highest = highest_;
        for (int i = 0; i < steps; ++i) StepPath(ball, path, false, kInfinity);
        // Climb now when that is clear, with what the last judgement saw.
        if ((committed_->firstTap == 0 || committed_->firstTap > step) && (step - committedAt_) % kClimbEvery == 0) {
            for (float tempo : kTapSpeeds) {
                if (path.speed > tempo) continue;
                const Plan climb = Climb(step, target_, tempo);
                Path from = path;
                from.arrived = from.highest >= climb.climbTo;
                if (Follow(ball, climb, from, step, nullptr) > climb.horizon) {
                    committed_ = climb;
                    return true;
                }
            }
        }
        path.arrived = path.highest >= committed_->climbTo;
        return Taps(*committed_, step, path);
    }
    const bool tap = Judge(ball, field, steps + 1);
    stepsSinceJudged_ = 0;
    committedAt_ = steps + 1;
    highest_ = -kInfinity;
    return tap;
}

// Weighs the plans from here and keeps the one it takes (none when nothing is clear, so that the
// next step is weighed again).
bool Pilot::Judge(const Ball& ball, gameplay::ObstacleSpawn& field, int now) {
    const gameplay::PlayerMove& move = *ball.move;
    leapHeight_ = gameplay::PlayerMove::LeapHeight(move.playerSpeed, move.gravity, fixedStep_);
    See(ball, field);
    committed_.reset();
    const float y = move.transform().Position().y, speed = move.speed;
    const float floor = ball.camera->transform().Position().y + ball.killZoneTop + ball.radius + 2 * kMargin;
    const std::vector<Interval> zones = Zones(floor);
    const Where where = Locate(zones, y);
    const Interval* hold = where.here ? where.here : where.below;
    const Interval target = where.above;
    target_ = target;
    auto take = [&](const Plan& plan) {
        committed_ = plan;
        return true;
    };

    // Climb now, when the ball is slow enough for the tempo.
    int climbHit = 0;
    bool climbTried[std::size(kTapSpeeds)] = {};
    auto tryClimb = [&](size_t tempo) {
        const Plan climb = Climb(now, target, kTapSpeeds[tempo]);
        climbTried[tempo] = true;
        climbHit = std::max(climbHit, FirstHit(ball, climb));
        return climbHit > climb.horizon && take(climb);
    };
    for (size_t tempo = 0; tempo < std::size(kTapSpeeds); ++tempo)
        if (speed <= kTapSpeeds[tempo] && tryClimb(tempo)) return true;

    // Hold: hover in this zone, or drop back into the one below.
    const bool hoverTap = hold && speed <= 0 && y <= HoverAt(*hold);
    const Plan stay{0, -kInfinity, 0, hold ? HoverAt(*hold) : -kInfinity, kMaxSteps};
    const int stayHit = FirstHit(ball, stay);
    if (where.here && stayHit > stay.horizon) return take(stay) && hoverTap;
    // Climb a little later.
    int best = stayHit;
    for (int wait : kWaits) {
        for (float tempo : kTapSpeeds) {
            const Plan later = Climb(now + wait, target, tempo);
            const int hit = FirstHit(ball, later);
            if (hit > later.horizon) return !take(later);
            best = std::max(best, hit);
        }
    }
    if (stayHit > stay.horizon) return take(stay) && hoverTap;
    // Nothing is clear: put the hit off as long as possible.
    for (size_t tempo = 0; tempo < std::size(kTapSpeeds); ++tempo)
        if (!climbTried[tempo] && tryClimb(tempo)) return true;
    return climbHit >= best;
}

// The zone the ball is in (if any), the one below it and the one to climb to (the sky when
// nothing is in sight above).
Pilot::Where Pilot::Locate(const std::vector<Interval>& zones, float y) {
    Where where{nullptr, nullptr, {kInfinity, kInfinity}};
    for (const Interval& zone : zones) {  // from the bottom up
        if (zone.hi < y) {
            where.below = &zone;
        } else if (zone.lo <= y) {
            where.here = &zone;
        } else {
            where.above = zone;
            break;
        }
    }
    return where;
}

const Pilot::Item& Pilot::ItemOf(SceneObject* object, const gameplay::PlayerView& view) {
    auto found = items_.find(object);
    if (found != items_.end()) return found->second;
    Item& item = items_[object];
    item.changer = object->GetBehaviour<gameplay::ColorChanger>();
    for (engine::Collider2D* collider : object->GetBehavioursInChildren<engine::Collider2D>(true)) {
        const auto& tags = view.colorTags;
        auto tag = std::find(tags.begin(), tags.end(), collider->Tag());
        if (item.changer || tag == tags.end()) continue;
        auto tracked = std::make_unique<Tracked>();
        tracked->collider = collider;
        tracked->color = static_cast<int>(tag - tags.begin());
        tracked->shape = HazardShape::Of(*collider);
        item.hazards.push_back(tracked.get());
        tracked_.push_back(std::move(tracked));
    }
    return item;
}

Affine2D Pilot::WorldOf(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    if (!parent) return object.transform().LocalMatrix();
    auto cached = std::find_if(parentWorlds_.begin(), parentWorlds_.end(), [&](const auto& p) { return p.first == parent; });
    if (cached == parentWorlds_.end()) {
        const Affine2D parentWorld = WorldOf(*parent);
        parentWorlds_.emplace_back(parent, parentWorld);
        return parentWorld * object.transform().LocalMatrix();
    }
    return cached->second * object.transform().LocalMatrix();
}

// Measures the segments and changers of the items in sight: how each segment moved since the last
// frame, the stretch of the path it sweeps, and, per step ahead, where the ball's path falls in
// its own space.
void Pilot::See(const Ball& ball, gameplay::ObstacleSpawn& field) {
    liveCount_ = 0;
    changers_.clear();
    danger_.clear();
    parentWorlds_.clear();
    stepMotions_.clear();
    const long long frame = engine::Time::FrameCount();
    const float back = -engine::Time::FixedDeltaTime() / std::max(engine::Time::DeltaTime(), 1e-4f);
    const Vector2 at = ball.move->transform().Position();
    const float reach = ball.radius + kMargin;
    SceneObject* root = field.Owner();
    for (int i = 0; i < root->ChildCount(); ++i) {
        SceneObject* item = root->GetChild(i);
        if (!item->ActiveSelf()) continue;
        const float itemY = item->transform().Position().y;
        if (itemY < at.y - kSightBelow || itemY > at.y + kSightAbove) continue;
        const Item& seen = ItemOf(item, *ball.view);
        if (gameplay::ColorChanger* changer = seen.changer) {
            if (changer->collider2D && changer->collider2D->Enabled())
                changers_.push_back({itemY, changer->collider2D->Radius() + ball.radius, changer->ColorIndex});
            continue;
        }
        for (Tracked* hazard : seen.hazards) {
            engine::Collider2D* collider = hazard->collider.Get();
            if (!collider || !collider->IsActiveAndEnabled()) continue;
            const Affine2D world = WorldOf(*collider->Owner());
            // Its motion since it was last seen, a few frames ago at most.
            Affine2D motion;
            float share = 0;
            const long long frames = frame - hazard->lastFrame;
            const Vector2 center = world.Apply(hazard->shape.boundsCenter);
            if (hazard->lastFrame >= 0 && frames >= 1 && frames <= kSeenWithin &&
                (center - hazard->lastCenter).Magnitude() < kJump * static_cast<float>(frames)) {
                motion = world * hazard->lastToLocal;
                share = back / static_cast<float>(frames);
            }
            const Affine2D toLocalNow = world.Inverse();
            hazard->lastCenter = center;
            hazard->lastToLocal = toLocalNow;
            hazard->lastFrame = frame;
            // Measured again when placed again, once its motion is known, and now and then.
            const bool moving = share != 0;
            if (hazard->itemY != itemY || (moving && !hazard->sweptMoving) || frame - hazard->sweptFrame >= kSweepEvery) {
                Sweep(*hazard, world, motion, itemY, at.x, reach);
                hazard->sweptFrame = frame;
                hazard->sweptMoving = moving;
            }

            // The heights it can reach while the look ahead lasts: what it sweeps, and its bounds
            // carried along a slide.
            const bool turns = std::fabs(motion.b) > 1e-4f;
            const float travel = turns ? 0.f : std::hypot(motion.tx, motion.ty) * static_cast<float>(kMaxSteps) * -share;
            const float extent = hazard->shape.boundsRadius * std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
            if (liveCount_ == live_.size()) live_.emplace_back();
            Live& live = live_[liveCount_++];
            live.tracked = hazard;
            live.band = {center.y - extent - reach - travel, center.y + extent + reach + travel};
            for (Interval s : hazard->swept) {
                live.band = {std::min(live.band.lo, s.lo + itemY), std::max(live.band.hi, s.hi + itemY)};
                danger_.push_back({s.lo + itemY, s.hi + itemY});
            }
            live.toLocal.clear();
            const StepMotion& steps = StepMotionOf(motion, share);
            live.toLocal.push_back(Live::Ahead::Of(toLocalNow * steps.one));
            live.twoStepsBack = steps.two;
        }
    }
    Merge(danger_);
    std::sort(live_.begin(), live_.begin() + static_cast<std::ptrdiff_t>(liveCount_),
              [](const Live& a, const Live& b) { return a.band.lo < b.band.lo; });
}

// Works out the steps ahead up to `index`.
void Pilot::Live::LookAhead(size_t index) {
    while (toLocal.size() <= index) toLocal.push_back(Ahead::Of(toLocal.back().toLocal * twoStepsBack));
}

Pilot::Live::Ahead Pilot::Live::Ahead::Of(const Affine2D& m) { return {m, std::sqrt(std::fabs(m.a * m.d - m.b * m.c))}; }

// The segments of one body share its motion: it is scaled down to steps once for all of them.
const Pilot::StepMotion& Pilot::StepMotionOf(const Affine2D& motion, float share) {
    auto near = [](float a, float b) { return std::fabs(a - b) <= 2e-5f; };
    for (const StepMotion& m : stepMotions_)
        if (m.share == share && near(m.motion.a, motion.a) && near(m.motion.b, motion.b) && near(m.motion.c, motion.c) &&
            near(m.motion.d, motion.d) && near(m.motion.tx, motion.tx) && near(m.motion.ty, motion.ty))
            return m;
    stepMotions_.push_back({motion, share, ScaleMotion(motion, share), ScaleMotion(motion, 2 * share)});
    return stepMotions_.back();
}

namespace {
// Where a disc of `reach` about the point (pathX, y) meets the ring between `inner` and `outer`
// about `pivot`: the heights y, one stretch or two.
void RingCrossing(Vector2 pivot, float inner, float outer, float pathX, float reach, std::vector<Interval>& out) {
    const float dx = std::fabs(pathX - pivot.x);
    outer += reach;
    inner -= reach;
    if (dx > outer) return;
    const float h = std::sqrt(outer * outer - dx * dx), gap = dx < inner ? std::sqrt(inner * inner - dx * dx) : 0;
    if (gap > 0) {
        out.push_back({pivot.y - h, pivot.y - gap});
        out.push_back({pivot.y + gap, pivot.y + h});
    } else {
        out.push_back({pivot.y - h, pivot.y + h});
    }
}

// The heights at which a disc of `reach` on x = pathX meets the outline, with the outline's own
// heights and its distances from `pivot`.
struct OutlineReach {
    Interval crossing{kInfinity, -kInfinity};
    Interval heights{kInfinity, -kInfinity};
    float nearest = kInfinity, farthest = 0;
};
OutlineReach MeasureOutline(const std::vector<Vector2>& points, Vector2 pivot, float pathX, float reach) {
    OutlineReach r;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 p = points[i], q = points[(i + 1) % points.size()];
        r.heights = {std::min(r.heights.lo, p.y), std::max(r.heights.hi, p.y)};
        r.nearest = std::min(r.nearest, (p - pivot).Magnitude());
        r.farthest = std::max(r.farthest, (p - pivot).Magnitude());
        // The part of the edge p-q inside the strip from which the disc touches it.
        const float x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x);
        if (x1 < pathX - reach || x0 > pathX + reach) continue;
        auto yAt = [&](float x) { return x1 - x0 < 1e-6f ? p.y : p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x); };
        const float a = yAt(std::max(x0, pathX - reach)), b = yAt(std::min(x1, pathX + reach));
        r.crossing = {std::min({r.crossing.lo, a, b}), std::max({r.crossing.hi, a, b})};
    }
    r.crossing = {r.crossing.lo - reach, r.crossing.hi + reach};
    return r;
}
}  // namespace

// Adds to what the hazard sweeps (heights of the ball's centre, from its item's height): where it
// crosses the path now, and the ring a turn carries it through or the band a sideways slide does.
void Pilot::Sweep(Tracked& hazard, const Affine2D& world, const Affine2D& motion, float itemY, float pathX,
                  float reach) const {
    if (hazard.itemY != itemY) {  // its item was placed again
        hazard.swept.clear();
        hazard.itemY = itemY;
    }
    std::vector<Interval> found;
    Vector2 pivot;
    const bool turning = std::fabs(motion.b) > 1e-4f && FixedPoint(motion, pivot);
    const bool sliding = !turning && std::fabs(motion.tx) > 1e-5f && std::fabs(motion.ty) < 0.2f * std::fabs(motion.tx);
    const HazardShape& shape = hazard.shape;
    if (shape.kind == HazardShape::Kind::Circle) {
        const Vector2 c = world.Apply(shape.center);
        const float r = shape.radius * std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
        const float dx = std::fabs(c.x - pathX);
        if (dx <= r + reach) {
            const float h = std::sqrt((r + reach) * (r + reach) - dx * dx);
            found.push_back({c.y - h, c.y + h});
        }
        if (turning) RingCrossing(pivot, (c - pivot).Magnitude() - r, (c - pivot).Magnitude() + r, pathX, reach, found);
        if (sliding) found.push_back({c.y - r - reach, c.y + r + reach});
    } else {
        thread_local std::vector<Vector2> points;
        WorldPoints(shape, world, points);
        const OutlineReach r = MeasureOutline(points, pivot, pathX, reach);
        if (r.crossing.lo <= r.crossing.hi) found.push_back(r.crossing);
        // Corners only: an edge may pass nearer the pivot than its ends, so the ring starts lower.
        if (turning) RingCrossing(pivot, std::max(0.f, r.nearest - reach / 2), r.farthest, pathX, reach, found);
        if (sliding) found.push_back({r.heights.lo - reach, r.heights.hi + reach});
    }
    for (Interval i : found) hazard.swept.push_back({i.lo - itemY, i.hi - itemY});
    Merge(hazard.swept);
}

// The heights above `floor` where no hazard in sight reaches the ball's centre; the last is open.
std::vector<Interval> Pilot::Zones(float floor) const {
    std::vector<Interval> zones;
    float start = floor;
    for (Interval d : danger_) {
        if (d.hi <= start) continue;
        if (d.lo > start) zones.push_back({start, d.lo});
        start = d.hi;
    }
    zones.push_back({start, kInfinity});
    return zones;
}

// The height to tap from when hovering in `zone`, so that leaps stay inside it.
float Pilot::HoverAt(Interval zone) const {
    if (std::isinf(zone.hi)) return zone.lo + kClearance;
    return std::max(zone.lo + kClearance / 2, (zone.lo + zone.hi - leapHeight_) / 2);
}

Pilot::Plan Pilot::Climb(int firstTap, Interval to, float tapSpeed) const {
    return {firstTap, std::min(to.lo + kClearance, (to.lo + to.hi) / 2), tapSpeed, HoverAt(to), kMaxSteps};
}

// The first step at which the plan meets a segment of another colour or the kill zone, or one
// past its horizon. Until its first tap a plan follows the ball's fall, worked out once a frame.
int Pilot::FirstHit(const Ball& ball, const Plan& plan) {
    if (plan.firstTap == 1) return Follow(ball, plan, Start(ball), 1, nullptr);
    if (fallFrame_ != engine::Time::FrameCount()) {
        fallFrame_ = engine::Time::FrameCount();
        fall_.clear();
        fallHit_ = Follow(ball, {0, kInfinity, 0, -kInfinity, kMaxSteps}, Start(ball), 1, &fall_);
    }
    // The step of the plan's first tap: its own, or the first hover tap along the fall.
    int tapStep = plan.firstTap;
    if (tapStep == 0) {
        tapStep = 1;
        while (tapStep <= fallHit_ && tapStep <= plan.horizon &&
               !(fall_[static_cast<size_t>(tapStep - 1)].speed <= 0 && fall_[static_cast<size_t>(tapStep - 1)].y <= plan.hoverAt))
            ++tapStep;
    }
    if (fallHit_ < tapStep || tapStep > plan.horizon) return std::min(fallHit_, plan.horizon + 1);
    Path from = fall_[static_cast<size_t>(tapStep - 1)];
    from.arrived = from.highest >= plan.climbTo;
    return Follow(ball, plan, from, tapStep, nullptr);
}

Pilot::Path Pilot::Start(const Ball& ball) {
    const gameplay::PlayerMove& move = *ball.move;
    return {move.transform().Position().y, move.speed, ball.camera->_playerY, ball.camera->transform().Position().y,
            ball.view->ColorIndexOf(ball.view->PlayerColor), -kInfinity, false};
}

inline bool Pilot::Taps(const Plan& plan, int step, const Path& path) {
    if (step == plan.firstTap) return true;
    if (plan.firstTap > 0 && step > plan.firstTap && !path.arrived) return path.speed <= plan.climbTapSpeed;
    if (plan.firstTap == 0 || step > plan.firstTap) return path.speed <= 0 && path.y <= plan.hoverAt;
    return false;
}

inline void Pilot::StepPath(const Ball& ball, Path& path, bool tap, float climbTo) const {
    const gameplay::PlayerMove& move = *ball.move;
    if (tap) path.speed = move.playerSpeed;
    path.speed -= move.gravity;
    path.y += 4 * fixedStep_ * path.speed;
    const float y = path.y;
    path.highest = std::max(path.highest, y);
    path.arrived = path.arrived || y >= climbTo;
    if (y > path.top) {
        path.cameraY += y - path.top;
        path.top = y;
    }
}

// Steps the plan on from `path` at the start of `firstStep`; `record` (when given) gets the path
// after every step, the start first.
int Pilot::Follow(const Ball& ball, const Plan& plan, Path path, int firstStep, std::vector<Path>* record) {
    const float radius = ball.radius + kMargin, checked = radius + kBetweenChecks;
    const float x = ball.move->transform().Position().x;
    if (record) record->push_back(path);
    for (int step = firstStep; step <= plan.horizon; ++step) {
        StepPath(ball, path, Taps(plan, step, path), plan.climbTo);
        const float y = path.y;
        if (record) record->push_back(path);
        if (y - radius < path.cameraY + ball.killZoneTop) return step;
        for (const Changer& c : changers_)
            if (std::fabs(y - c.y) <= c.reach) path.color = c.color;
        // Every other step, with the ball grown by what it and the segments move in between.
        if (step % 2 != 0) continue;
        for (size_t i = 0; i < liveCount_ && live_[i].band.lo <= y; ++i) {  // in order of their lowest reach
            Live& hazard = live_[i];
            if (hazard.tracked->color == path.color || y > hazard.band.hi) continue;
            const Live::Ahead& ahead = hazard.ToLocal(step);
            if (hazard.tracked->shape.Touches(ahead.toLocal.Apply({x, y}), checked * ahead.scale)) return step;
        }
    }
    return plan.horizon + 1;
}

}  // namespace app::bot
