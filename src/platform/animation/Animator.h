#pragma once
// Animators: clips that change properties of an object over normalised time, states that play
// them, and transitions taken on named triggers or at the end of a clip.
//
//   auto spin = std::make_shared<AnimationClip>("Clockwise", 2.f, true);
//   spin->Animate(AnimatedProperty::RotationZ, AnimationCurve::Linear(0, 0, 1, -360));
//   auto* anim = ring->AddBehaviour<Animator>();
//   anim->AddState("Idle", nullptr);                 // the first state added is the entry state
//   anim->AddState("Clockwise", spin);
//   anim->AddTransition(Animator::AnyState, "clockwise", "Clockwise");
//   anim->SetSpeed(0.81f);
//   anim->SetTrigger("clockwise");                   // taken at the animator's next update
//
// Animators update once per frame after Update and the routines, beside the tweens: on game time,
// or on real time with UpdateMode::UnscaledTime. One transition is taken per update; a trigger
// stays set until a transition uses it or it is reset. Disabling the animator (or deactivating its
// object) returns it to the entry state and clears its triggers; the properties keep their values.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"

namespace engine {

// Local transform properties a clip can drive.
enum class AnimatedProperty {
    PositionX, PositionY, PositionZ,
    RotationX, RotationY, RotationZ,  // Euler degrees
    ScaleX, ScaleY, ScaleZ,
};

class AnimationClip {
public:
    using Setter = std::function<void(SceneObject&, float)>;

    // `length`: seconds of one play at speed 1. A looping clip starts over at its end.
    AnimationClip(std::string name, float length, bool loop = false);

    // Drives a property of the animated object, or of its descendant at `path` ("a/b"), with a
    // curve over normalised time (0 at the start of the clip, 1 at its end).
    AnimationClip& Animate(AnimatedProperty property, AnimationCurve curve, std::string path = {});
    // Drives any property through a setter (an image's alpha, a label's colour).
    AnimationClip& Animate(Setter setter, AnimationCurve curve, std::string path = {});

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    bool Loop() const { return loop_; }

    // Writes the values at `normalizedTime` into `root` and the descendants the tracks name.
    // Tracks whose object is missing are skipped.
    void Sample(SceneObject& root, float normalizedTime) const;

private:
    struct Track {
        std::string path;
        AnimatedProperty property = AnimatedProperty::PositionX;
        Setter setter;  // set: a custom property
        AnimationCurve curve;
    };
    std::string name_;
    float length_;
    bool loop_;
    std::vector<Track> tracks_;
};

class AnimatorSystem;

class Animator final : public Behaviour {
public:
    enum class UpdateMode { Normal, UnscaledTime };
    // The `from` of a transition that may be taken in any state.
    static constexpr std::string_view AnyState{};

    ~Animator() override;

    // A state playing `clip` (null: a state that changes nothing). Names are unique and not empty.
    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    // Goes from state `from` (or AnyState) to `to` when `trigger` is set.
    void AddTransition(std::string_view from, std::string trigger, std::string_view to);
    // Goes from `from` to `to` once the clip of `from` has played to its end (clips that do not loop).
    void AddExitTransition(std::string_view from, std::string_view to);

    // Sets a trigger named by a transition; unknown names are reported and ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Playback speed of the clips (1 is normal; negative plays backwards).
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    UpdateMode GetUpdateMode() const { return updateMode_; }
    void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }

    // Jumps to a state at a normalised time; sampled at the next update.
    void Play(std::string_view state, float normalizedTime = 0);
    // The state playing now (empty before the first update of an animator without states).
    std::string_view CurrentState() const;
    bool IsInState(std::string_view state) const { return CurrentState() == state; }
    // Time in the current state in plays of its clip (0 at the start, 1 after one play).
    float NormalizedTime() const { return time_; }

    // One update of `seconds` on the animator's clock (the engine calls it every frame).
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimatorSystem;

    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        int exitTo = -1;
    };
    struct Transition {
        int from;  // -1: any state
        std::string trigger;
        int to;
    };

    int FindState(std::string_view name) const;
    int StateOrReport(std::string_view name, const char* what) const;
    void Enter(int state, float normalizedTime);
    void TakeTriggeredTransition();
    void Reset();

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<std::string> triggers_;
    int current_ = -1;
    float time_ = 0;
    float speed_ = 1;
    UpdateMode updateMode_ = UpdateMode::Normal;
    NonOwning<AnimatorSystem*> system_ = nullptr;
    size_t systemIndex_ = 0;
};

}  // namespace engine
