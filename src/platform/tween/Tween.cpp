/*
 * Implements the handles that game code holds. The factories wrap a getter and setter, or a path,
 * in a core and register it with the tween system, which shares ownership, so a tween plays on
 * after its handle is dropped. Settings and controls write to that core; loops and delay are
 * refused once it is locked, and playback control is ignored on a nested tween. Sequence methods
 * ask the sequence core before handing it a child, while the Tweens functions walk the system's
 * list.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Core.h"
#include "platform/tween/Path.h"

namespace tween {

using engine::Color;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The share is not clamped, so an overshooting ease carries the value past its end: from 0 to 10,
// a share of 1.1 gives 11.
template <class T>
T Lerp(const T& a, const T& b, double share) {
    return a + (b - a) * static_cast<float>(share);
}
// Chosen over the template for integers, where converting back to int would cut off the fraction:
// from 0 to 5, a share of 0.5 gives 2.5, which rounds to 3.
int Lerp(int a, int b, double share) { return static_cast<int>(std::lround(a + (b - a) * share)); }
Color Lerp(const Color& a, const Color& b, double share) { return Color::Lerp(a, b, static_cast<float>(share)); }

// A value read through a getter when the tween starts and written through a setter.
template <class T>
class ValueTweener final : public detail::Tweener {
public:
    // `resolveEnd` turns the requested end into the one to reach from the start value.
    using Resolve = std::function<T(const T& start, const T& end)>;

    ValueTweener(std::function<T()> getter, std::function<void(T)> setter, T end, Resolve resolveEnd = {})
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end), resolveEnd_(std::move(resolveEnd)) {}

protected:
    // The getter is first called here, not in the constructor, so the tween starts from whatever
    // value is current by then. The requested end is overwritten by the resolved one.
    void Startup() override {
        start_ = getter_();
        if (resolveEnd_) end_ = resolveEnd_(start_, end_);
    }
    // Works from the stored start and end instead of the current value, so rounding does not build
    // up over frames and the share may move in either direction.
    void Apply(double share) override { setter_(Lerp(start_, end_, share)); }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
    Resolve resolveEnd_;
};

// The transform through a path that starts where the transform is when the tween starts.
class PathTweener final : public detail::Tweener {
public:
    PathTweener(Transform& target, bool local, std::vector<Vector3> waypoints, PathType type, int resolution)
        : target_(target), local_(local), waypoints_(std::move(waypoints)), type_(type), resolution_(resolution) {}

protected:
    // The current position becomes the first point of the path. Without waypoints the path is that
    // single point, and the transform stays there.
    void Startup() override {
        std::vector<Vector3> points{local_ ? target_.LocalPosition() : target_.Position()};
        points.insert(points.end(), waypoints_.begin(), waypoints_.end());
        path_ = detail::CurvePath(std::move(points), type_, resolution_);
    }
    // PointAt clamps the share, so an ease that overshoots holds the transform at the end of the
    // path instead of carrying it beyond, unlike the value tweens.
    void Apply(double share) override {
        const Vector3 p = path_.PointAt(share);
        if (local_) target_.SetLocalPosition(p);
        else target_.SetPosition(p);
    }

private:
    Transform& target_;
    bool local_;
    std::vector<Vector3> waypoints_;
    PathType type_;
    int resolution_;
    detail::CurvePath path_;
};

// Moves the end to the equivalent angle nearest the start, axis by axis, because Lerp treats
// angles as plain numbers: from 10 to 350 the difference is -20, so the end becomes -10 and the
// turn is 20 degrees, not 340.
Vector3 ShortestEnd(const Vector3& start, const Vector3& end) {
    return {start.x + engine::Mathf::DeltaAngle(start.x, end.x), start.y + engine::Mathf::DeltaAngle(start.y, end.y),
            start.z + engine::Mathf::DeltaAngle(start.z, end.z)};
}

}  // namespace

// ---- making tweens ----

namespace {
// Registers a new tween with the world, where it plays from the next tween update on.
std::shared_ptr<detail::Core> Launch(std::shared_ptr<detail::Core> core, float duration) {
    // A negative duration counts as 0.
    core->duration = std::max(0.f, duration);
    detail::System().Add(core);
    return core;
}

// The getter and setter refer to the transform without owning it, so the tween's life is tied to
// the transform's owner. The id is the address of the transform itself, which is what Tweens::Kill
// has to be given to find this tween.
template <class T>
std::shared_ptr<detail::Core> OfTransform(Transform& target, std::function<T()> getter, std::function<void(T)> setter,
                                          T to, float duration, typename ValueTweener<T>::Resolve resolveEnd = {}) {
    auto core = std::make_shared<ValueTweener<T>>(std::move(getter), std::move(setter), to, std::move(resolveEnd));
    core->SetLifeTarget(&target, target.Owner());
    return Launch(std::move(core), duration);
}

// No target is set here: whatever the getter and setter refer to has to outlive the tween, or the
// caller ties the two together with SetTarget.
template <class T>
std::shared_ptr<detail::Core> OfValue(std::function<T()> getter, std::function<void(T)> setter, T to, float duration) {
    return Launch(std::make_shared<ValueTweener<T>>(std::move(getter), std::move(setter), to), duration);
}

std::shared_ptr<detail::Core> OfPath(Transform& target, bool local, std::vector<Vector3> waypoints, float duration,
                                     PathType type, int resolution) {
    auto core = std::make_shared<PathTweener>(target, local, std::move(waypoints), type, resolution);
    core->SetLifeTarget(&target, target.Owner());
    return Launch(std::move(core), duration);
}

// The empty function for FastBeyond360 makes Startup keep the end as written, so 0 to 720 remains
// two full turns.
ValueTweener<Vector3>::Resolve RotationEnd(RotateMode mode) {
    if (mode == RotateMode::Fast) return ShortestEnd;
    return {};
}
}  // namespace

Tween Tween::Move(Transform& t, Vector3 to, float duration) {
    return Tween(OfTransform<Vector3>(
        t, [&t] { return t.Position(); }, [&t](Vector3 v) { t.SetPosition(v); }, to, duration));
}

Tween Tween::LocalMove(Transform& t, Vector3 to, float duration) {
    return Tween(OfTransform<Vector3>(
        t, [&t] { return t.LocalPosition(); }, [&t](Vector3 v) { t.SetLocalPosition(v); }, to, duration));
}

Tween Tween::Scale(Transform& t, Vector3 to, float duration) {
    return Tween(OfTransform<Vector3>(
        t, [&t] { return t.LocalScale(); }, [&t](Vector3 v) { t.SetLocalScale(v); }, to, duration));
}

Tween Tween::Scale(Transform& t, float to, float duration) { return Scale(t, Vector3{to, to, to}, duration); }

// The three Euler angles are interpolated separately, not the rotation as a whole; this is what
// lets an axis turn by more than 360 degrees.
Tween Tween::Rotate(Transform& t, Vector3 to, float duration, RotateMode mode) {
    return Tween(OfTransform<Vector3>(
        t, [&t] { return t.EulerAngles(); }, [&t](Vector3 v) { t.SetEulerAngles(v); }, to, duration,
        RotationEnd(mode)));
}

Tween Tween::LocalRotate(Transform& t, Vector3 to, float duration, RotateMode mode) {
    return Tween(OfTransform<Vector3>(
        t, [&t] { return t.LocalEulerAngles(); }, [&t](Vector3 v) { t.SetLocalEulerAngles(v); }, to, duration,
        RotationEnd(mode)));
}

Tween Tween::Path(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
    return Tween(OfPath(t, false, std::move(waypoints), duration, type, resolution));
}

Tween Tween::LocalPath(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
    return Tween(OfPath(t, true, std::move(waypoints), duration, type, resolution));
}

Tween Tween::To(std::function<float()> g, std::function<void(float)> s, float to, float duration) {
    return Tween(OfValue(std::move(g), std::move(s), to, duration));
}
Tween Tween::To(std::function<int()> g, std::function<void(int)> s, int to, float duration) {
    return Tween(OfValue(std::move(g), std::move(s), to, duration));
}
Tween Tween::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 to, float duration) {
    return Tween(OfValue(std::move(g), std::move(s), to, duration));
}
Tween Tween::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 to, float duration) {
    return Tween(OfValue(std::move(g), std::move(s), to, duration));
}
Tween Tween::To(std::function<Color()> g, std::function<void(Color)> s, Color to, float duration) {
    return Tween(OfValue(std::move(g), std::move(s), to, duration));
}

// ---- settings ----

namespace {
void ReportLocked(const char* setting) {
    engine::Log::Warning(
        engine::Format("[Tween] {0} has no effect on a tween that has started or is in a sequence", setting));
}
}  // namespace

// A curve takes precedence over the ease kind, so it has to be dropped for the new kind to show.
// Unlike loops and delay, the ease can change while the tween plays.
Tween& Tween::SetEase(Ease ease) {
    if (core_) {
        core_->ease = ease;
        core_->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(engine::AnimationCurve curve) {
    if (core_) core_->curve = std::make_shared<const engine::AnimationCurve>(std::move(curve));
    return *this;
}

// Any negative count is stored as -1 and 0 becomes 1, so the rest of the code meets either -1 or a
// count of at least 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (!core_) return *this;
    if (core_->Locked()) {
        ReportLocked("SetLoops");
        return *this;
    }
    core_->loops = loops < 0 ? -1 : std::max(loops, 1);
    core_->loopType = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (!core_) return *this;
    if (core_->Locked()) ReportLocked("SetDelay");
    else core_->delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (core_) core_->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (core_) core_->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(const engine::Object* target) {
    if (core_) core_->SetLifeTarget(target, target);
    return *this;
}

// The transform's address is the id to search for, but its owner is the object whose life is
// watched.
Tween& Tween::SetTarget(const Transform* target) {
    if (core_) core_->SetLifeTarget(target, target ? target->Owner() : nullptr);
    return *this;
}

// An untyped pointer serves only as an id for Tweens::Kill and IsTweening; there is no object
// whose life could be watched. A pointer to a class derived from engine::Object picks the Object
// overload instead.
Tween& Tween::SetTarget(const void* target) {
    if (core_) core_->SetLifeTarget(target, nullptr);
    return *this;
}

// Each event has one slot: a second callback replaces the first, and an empty one removes it. This
// works on nested and started tweens too.
Tween& Tween::SetCallback(Callback detail::Core::*slot, Callback callback) {
    if (core_) (*core_).*slot = std::move(callback);
    return *this;
}

Tween& Tween::OnStart(Callback callback) { return SetCallback(&detail::Core::onStart, std::move(callback)); }
Tween& Tween::OnUpdate(Callback callback) { return SetCallback(&detail::Core::onUpdate, std::move(callback)); }
Tween& Tween::OnStepComplete(Callback callback) {
    return SetCallback(&detail::Core::onStepComplete, std::move(callback));
}
Tween& Tween::OnComplete(Callback callback) { return SetCallback(&detail::Core::onComplete, std::move(callback)); }

// ---- control ----

void Tween::Kill(bool complete) {
    // Completion comes before the kill, so the end values are set and the callbacks run while the
    // tween is still alive.
    if (!core_ || core_->parent) return;
    if (complete) core_->Complete();
    core_->Kill();
}

void Tween::Complete() {
    if (core_ && !core_->parent) core_->Complete();
}

void Tween::Pause() {
    if (core_ && !core_->parent) core_->playing = false;
}

// Only lifts a pause. A finished tween keeps its `complete` flag and needs Restart to run again.
void Tween::Play() {
    if (core_ && !core_->parent) core_->playing = true;
}

// A killed tween cannot come back, so a finished one can restart only if SetAutoKill(false) kept
// it. Clearing delayElapsed makes the whole delay run again.
void Tween::Restart() {
    if (!core_ || core_->parent || core_->killed) return;
    core_->Rewind();
    core_->delayElapsed = 0;
    core_->playing = true;
}

bool Tween::IsActive() const { return core_ && !core_->Root().killed; }

// Pausing and completion are read from the outermost sequence, so a nested tween counts as playing
// for as long as that sequence does, even outside its own part of the timeline.
bool Tween::IsPlaying() const {
    if (!IsActive()) return false;
    const detail::Core& root = core_->Root();
    return root.playing && !root.complete;
}

// Looks at the tween's own core, not at the root, so a nested tween can be complete while its
// sequence still plays.
bool Tween::IsComplete() const { return core_ && core_->complete; }

float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0;
    if (!includeLoops) return static_cast<float>(core_->duration);
    return core_->loops < 0 ? -1.f : static_cast<float>(core_->FullDuration());
}

// Time in the current loop is what remains after the earlier loops: with loops of 2 seconds,
// position 5 lies in loop 2 and gives 5 - 2 * 2 = 1.
float Tween::Elapsed(bool includeLoops) const {
    if (!core_) return 0;
    const double p = core_->position;
    if (includeLoops) return static_cast<float>(p);
    return static_cast<float>(p - static_cast<double>(core_->LoopIndex(p)) * core_->duration);
}

int Tween::CompletedLoops() const { return core_ ? static_cast<int>(core_->CompletedLoopsAt(core_->position)) : 0; }

// ---- sequences ----

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}

// The cast holds because the constructors of Sequence accept no other kind of core. Assigning a
// plain tween to a Sequence through a Tween reference would break this.
detail::SequenceCore* Sequence::Core() const { return static_cast<detail::SequenceCore*>(core_.get()); }

// Registered while still empty, with a duration of 0 that grows as elements are added. The
// children have to be in place before the next tween update starts it.
Sequence Sequence::Create() {
    auto core = std::make_shared<detail::SequenceCore>();
    detail::System().Add(core);
    return Sequence(std::move(core));
}

namespace {
// The core of `tween` when it can join `sequence`, reported otherwise.
std::shared_ptr<detail::Core> Joinable(detail::SequenceCore* sequence, const std::shared_ptr<detail::Core>& tween,
                                       const char* operation) {
    // An empty handle is caught here because CanAdd takes a null child to mean an interval or
    // callback. `sequence` itself must not be null; the callers check it.
    if (!tween) {
        engine::Log::Error(engine::Format("[Tween] Sequence.{0}: the tween is empty", operation));
        return nullptr;
    }
    return sequence->CanAdd(tween.get(), operation) ? tween : nullptr;
}
}  // namespace

// The sequence shares the child's core with the handle passed in, which can still be used to query
// the tween or set its callbacks.
Sequence& Sequence::Append(const Tween& tween) {
    if (auto* s = Core())
        if (auto child = Joinable(s, tween.core_, "Append")) s->Append(std::move(child));
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const Tween& tween) {
    if (auto* s = Core())
        if (auto child = Joinable(s, tween.core_, "Insert")) s->Insert(atPosition, std::move(child));
    return *this;
}

// In a sequence without elements the tween lands at time 0.
Sequence& Sequence::Join(const Tween& tween) {
    if (auto* s = Core())
        if (auto child = Joinable(s, tween.core_, "Join")) s->Join(std::move(child));
    return *this;
}

// The current duration is the end of the timeline: after two tweens of 0.25 seconds, the interval
// starts at 0.5.
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = Core(); s && s->CanAdd(nullptr, "AppendInterval")) s->InsertInterval(s->duration, seconds);
    return *this;
}

Sequence& Sequence::InsertInterval(float atPosition, float seconds) {
    if (auto* s = Core(); s && s->CanAdd(nullptr, "InsertInterval")) s->InsertInterval(atPosition, seconds);
    return *this;
}

// A callback takes up no time, so a tween appended after it starts at the very moment the callback
// runs.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* s = Core(); s && s->CanAdd(nullptr, "AppendCallback")) s->InsertCallback(s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    if (auto* s = Core(); s && s->CanAdd(nullptr, "InsertCallback")) s->InsertCallback(atPosition, std::move(callback));
    return *this;
}

// ---- every tween ----

namespace {
// Completing a tween may run callbacks that make new tweens. ForEachActive reaches those in the
// same pass, so they are killed and counted as well if they match.
int KillWhere(const std::function<bool(const detail::Core&)>& match, bool complete) {
    detail::TweenSystem* system = detail::FindSystem();
    if (!system) return 0;
    int killed = 0;
    system->ForEachActive([&](detail::Core& c) {
        if (!match(c)) return;
        if (complete) c.Complete();
        c.Kill();
        ++killed;
    });
    return killed;
}
}  // namespace

// Compares addresses only. A null target matches the tweens that have none, and a nested tween is
// passed over even if its target matches.
int Tweens::Kill(const void* target, bool complete) {
    return KillWhere([target](const detail::Core& c) { return c.target == target; }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillWhere([](const detail::Core&) { return true; }, complete);
}

// A paused tween counts, but a finished one kept by SetAutoKill(false) does not.
bool Tweens::IsTweening(const void* target) {
    bool found = false;
    if (detail::TweenSystem* system = detail::FindSystem())
        system->ForEachActive([&](detail::Core& c) { found = found || (c.target == target && !c.complete); });
    return found;
}

// Unlike IsTweening, this includes finished tweens that were kept for Restart.
int Tweens::ActiveCount() {
    int count = 0;
    if (detail::TweenSystem* system = detail::FindSystem()) system->ForEachActive([&](detail::Core&) { ++count; });
    return count;
}

}  // namespace tween
