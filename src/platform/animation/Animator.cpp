/*
 * Runs animators as small state machines that write curve values into scene objects. OnEnable
 * registers an animator with the world's AnimatorSystem, which calls Advance on it once per frame.
 * Advance enters the first state if none is current, takes at most one triggered transition, moves
 * the normalised time and has the clip sample its tracks. The system and the animator share
 * system_ and systemIndex_, which Add, Remove and Compact keep in step.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace engine {

// Updates the enabled animators of a world after Update and the routines.
class AnimatorSystem final : public EngineSystem {
public:
    void Add(Animator* a) {
        a->system_ = this;
        a->systemIndex_ = animators_.size();
        animators_.push_back(a);
    }
    // Only empties the slot, because a setter run by AfterRoutines may disable an animator in
    // mid-loop. Erasing here would shift the later entries, so one would be skipped and stored
    // indices would be wrong.
    void Remove(Animator* a) {
        animators_[a->systemIndex_] = nullptr;
        a->system_ = nullptr;
        hasHoles_ = true;
    }
    void AfterRoutines() override {
        const float scaled = Time::DeltaTime(), unscaled = Time::UnscaledDeltaTime();
        // Goes by index and rereads the size, since an animator enabled during the loop can make
        // the vector reallocate. Such an animator is advanced in the same pass.
        for (size_t i = 0; i < animators_.size(); ++i)
            if (Animator* a = animators_[i])
                a->Advance(a->GetUpdateMode() == Animator::UpdateMode::UnscaledTime ? unscaled : scaled);
        if (hasHoles_) Compact();
    }

private:
    void Compact() {
        std::erase(animators_, nullptr);
        // Erasing moved the later entries down, so their indices are written again: in {A, null,
        // C}, C goes from 2 to 1.
        for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemIndex_ = i;
        hasHoles_ = false;
    }
    std::vector<Animator*> animators_;
    bool hasHoles_ = false;
};

namespace {
void SetAxis(Vector3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

// Relies on the order of AnimatedProperty: three groups of x, y, z. RotationZ is 5, so it falls in
// the second group with axis 5 % 3 = 2. The vector is read first so that the other two axes keep
// their values.
void ApplyProperty(Transform& t, AnimatedProperty p, float value) {
    const int index = static_cast<int>(p);
    const int axis = index % 3;
    if (index < 3) {
        Vector3 v = t.LocalPosition();
        SetAxis(v, axis, value);
        t.SetLocalPosition(v);
    } else if (index < 6) {
        Vector3 v = t.LocalEulerAngles();
        SetAxis(v, axis, value);
        t.SetLocalEulerAngles(v);
    } else {
        Vector3 v = t.LocalScale();
        SetAxis(v, axis, value);
        t.SetLocalScale(v);
    }
}
}  // namespace

// ---- clips ----

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length), loop_(loop) {}

AnimationClip& AnimationClip::Animate(AnimatedProperty property, AnimationCurve curve, std::string path) {
    tracks_.push_back({std::move(path), property, nullptr, std::move(curve)});
    return *this;
}

AnimationClip& AnimationClip::Animate(Setter setter, AnimationCurve curve, std::string path) {
    // The property is only a filler here, as Sample prefers the setter.
    tracks_.push_back({std::move(path), AnimatedProperty::PositionX, std::move(setter), std::move(curve)});
    return *this;
}

void AnimationClip::Sample(SceneObject& root, float normalizedTime) const {
    for (const Track& track : tracks_) {
        SceneObject* target = track.path.empty() ? &root : root.Find(track.path);
        if (!target) continue;
        const float value = track.curve.Evaluate(normalizedTime);
        if (track.setter) track.setter(*target, value);
        else ApplyProperty(target->transform(), track.property, value);
    }
}

// ---- animator ----

Animator::~Animator() {
    // system_ is set only while registered, so an animator already disabled is not removed twice.
    if (system_) system_->Remove(this);
}

void Animator::OnEnable() { World::Current().GetSystem<AnimatorSystem>().Add(this); }

void Animator::OnDisable() {
    if (system_) system_->Remove(this);
    Reset();
}

void Animator::Reset() {
    // -1 means no state entered yet; the next Advance enters state 0.
    current_ = -1;
    time_ = 0;
    triggers_.clear();
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::StateOrReport(std::string_view name, const char* what) const {
    int state = FindState(name);
    if (state < 0) Log::Warning(Format("Animator.{0}: '{1}' has no state named '{2}'", what, Owner()->Name(), name));
    return state;
}

void Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    if (name.empty() || FindState(name) >= 0) {
        Log::Warning(Format("Animator.AddState: '{0}' cannot take a state named '{1}'", Owner()->Name(), name));
        return;
    }
    states_.push_back({std::move(name), std::move(clip)});
}

void Animator::AddTransition(std::string_view from, std::string trigger, std::string_view to) {
    // -1 stands both for AnyState and for a name not found, so the check below looks at `from`
    // again to tell them apart.
    int source = from == AnyState ? -1 : StateOrReport(from, "AddTransition");
    int target = StateOrReport(to, "AddTransition");
    if ((source < 0 && from != AnyState) || target < 0) return;
    transitions_.push_back({source, std::move(trigger), target});
}

void Animator::AddExitTransition(std::string_view from, std::string_view to) {
    int source = StateOrReport(from, "AddExitTransition");
    int target = StateOrReport(to, "AddExitTransition");
    // A state has one exit, so a later call replaces the earlier target.
    if (source >= 0 && target >= 0) states_[source].exitTo = target;
}

void Animator::SetTrigger(std::string_view name) {
    // Triggers are known only through transitions, so AddTransition has to come before SetTrigger.
    bool known = std::any_of(transitions_.begin(), transitions_.end(), [&](const Transition& t) { return t.trigger == name; });
    if (!known) {
        Log::Warning(Format("Animator.SetTrigger: '{0}' has no trigger named '{1}'", Owner()->Name(), name));
        return;
    }
    if (!IsTriggerSet(name)) triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) { std::erase(triggers_, name); }

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::Play(std::string_view state, float normalizedTime) {
    int index = StateOrReport(state, "Play");
    if (index >= 0) Enter(index, normalizedTime);
}

std::string_view Animator::CurrentState() const {
    if (current_ >= 0) return states_[current_].name;
    return states_.empty() ? std::string_view{} : std::string_view(states_.front().name);
}

void Animator::Enter(int state, float normalizedTime) {
    current_ = state;
    time_ = normalizedTime;
}

// Transitions are tried in the order they were added, whatever order the triggers were set in.
// Only the trigger used is cleared; others wait for a later update. An AnyState transition may
// lead to the current state, which then restarts at 0.
void Animator::TakeTriggeredTransition() {
    for (const Transition& t : transitions_) {
        if (t.from != -1 && t.from != current_) continue;
        auto set = std::find(triggers_.begin(), triggers_.end(), t.trigger);
        if (set == triggers_.end()) continue;
        triggers_.erase(set);
        Enter(t.to, 0);
        return;
    }
}

void Animator::Advance(float seconds) {
    if (states_.empty()) return;
    if (current_ < 0) Enter(0, 0);
    TakeTriggeredTransition();
    const State& state = states_[current_];
    if (!state.clip) return;
    const AnimationClip& clip = *state.clip;
    // Seconds become plays of the clip: 0.1 s at speed 0.81 on a 2 s clip adds 0.0405. A clip
    // without length jumps straight to its end, or to its start when played backwards, which
    // avoids dividing by zero.
    if (clip.Length() > 0) time_ += seconds * speed_ / clip.Length();
    else time_ = speed_ >= 0 ? 1.f : 0.f;
    if (clip.Loop()) {
        // Taking off the floor wraps backward play too: -0.25 - (-1) = 0.75. time_ itself is not
        // wrapped, so it goes on counting plays.
        clip.Sample(*Owner(), time_ - std::floor(time_));
        return;
    }
    time_ = std::clamp(time_, 0.f, 1.f);
    clip.Sample(*Owner(), time_);
    // The end values are written before leaving, and the next state is first sampled at the next
    // update. Backward play stops at 0 and so does not take the exit.
    if (time_ >= 1 && state.exitTo >= 0) Enter(state.exitTo, 0);
}

}  // namespace engine
