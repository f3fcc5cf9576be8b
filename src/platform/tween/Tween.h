#pragma once
// Tweens: values that change from where they are to an end value over a duration, and sequences
// that arrange tweens, intervals and callbacks on one timeline.
//
//   tween::Tween::Move(transform(), {0, 4, 0}, 0.5f).SetEase(tween::Ease::InOutSine);
//
//   tween::Sequence seq = tween::Sequence::Create();
//   seq.Append(tween::Tween::Scale(transform(), 1.2f, 0.25f))
//      .Append(tween::Tween::Scale(transform(), 1.f, 0.25f))
//      .AppendCallback([] { ... });
//   seq.SetLoops(-1, tween::LoopType::Restart);
//   ...
//   seq.Kill();
//
// Playing. A tween or sequence plays as soon as it is made, on game time (scaled; SetUpdate(true)
// for real time). The engine advances every tween once per frame after Update and the routines,
// in the order they were made; a tween made before that point of a frame already moves in it, one
// made by a tween callback moves from the next frame on. A tween reads its start value when it
// starts (after its delay; inside a sequence, when the sequence reaches it), so a tween appended
// after another starts where the first one left off. A tween of duration 0 jumps to its end value
// when it is reached. Tweens ease with kDefaultEase unless told otherwise; sequences play their
// timeline linearly unless given an ease.
//
// Loops. SetLoops(n) plays n times (-1: forever). Restart starts each loop from the start values;
// Yoyo plays every second loop backwards. A looping sequence restarts its children: each loop of
// a Restart sequence puts every child back to its start (latest children first) and plays them
// again; a Yoyo sequence plays its children backwards. Inside a sequence a nested tween loops as
// set, except forever, which becomes once.
//
// Sequences. Append puts a tween at the end of the timeline; Insert at a time; Join at the time of
// the element added last (tween, interval or callback); AppendInterval adds a pause at the end;
// InsertInterval makes the timeline last at least until its end. A nested tween's delay shifts it
// on the timeline. Children are placed before the sequence first plays: a tween that has started,
// is in another sequence or was killed cannot be added, nor can anything be added to a sequence that
// has started (the error is logged and the call ignored).
//
// Callbacks. OnStart runs when the tween starts from its beginning (the first time, after Restart,
// and at each restart of a parent sequence); OnUpdate each time its value is set (once per frame
// at most); OnStepComplete at the end of each loop; OnComplete when the last loop ends. In one frame
// they run in the order OnUpdate, OnStepComplete, OnComplete, after the callbacks of the children.
// A sequence callback runs when the timeline crosses its time in either direction (and at a time of
// 0 when the sequence starts or restarts). When one frame spans more than three loops of a tween,
// the loops in between are skipped: they run no callbacks, nor do their children.
//
// Kill and targets. Kill() stops a tween where it is; Kill(true) first sets it to its end and runs
// its completion (a tween that loops forever ends its current loop). A finished tween is killed
// unless SetAutoKill(false) keeps it for Restart. A tween of a transform has the transform as its
// target; SetTarget gives one to any tween, and Tweens::Kill(target) kills every playing tween and
// sequence with that target. A tween whose target object has been destroyed stops by itself with no
// callback; inside a sequence it just no longer moves, and a sequence stops by itself when its own
// target (if set) or every target of its tweens is gone. Nested tweens are controlled through their
// outermost sequence: Kill, Pause, Play and Restart on them do nothing.

#include <functional>
#include <memory>
#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"

namespace tween {

enum class LoopType { Restart, Yoyo };
// Fast turns every Euler axis the shortest way to the end angle (from 350 to 10 it turns +20 and
// ends at 370); FastBeyond360 turns from the start angle to the end angle as written (0 to 720 is
// two turns).
enum class RotateMode { Fast, FastBeyond360 };
enum class PathType { Linear, CatmullRom };

namespace detail {
class Core;
class SequenceCore;
}  // namespace detail

// A handle to a tween. Copies refer to the same tween; an empty handle ignores every call.
class Tween {
public:
    Tween() = default;

    // World and local position.
    static Tween Move(engine::Transform& target, engine::Vector3 to, float duration);
    static Tween LocalMove(engine::Transform& target, engine::Vector3 to, float duration);
    // Local scale.
    static Tween Scale(engine::Transform& target, engine::Vector3 to, float duration);
    static Tween Scale(engine::Transform& target, float to, float duration);
    // World and local Euler angles in degrees.
    static Tween Rotate(engine::Transform& target, engine::Vector3 to, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(engine::Transform& target, engine::Vector3 to, float duration,
                             RotateMode mode = RotateMode::Fast);
    // From the current position through the waypoints at an even speed: Catmull-Rom curves through
    // every waypoint, or straight lines. `resolution` samples per segment measure its length.
    static Tween Path(engine::Transform& target, std::vector<engine::Vector3> waypoints, float duration,
                      PathType type = PathType::CatmullRom, int resolution = 10);
    static Tween LocalPath(engine::Transform& target, std::vector<engine::Vector3> waypoints, float duration,
                           PathType type = PathType::CatmullRom, int resolution = 10);
    // Any value through a getter and a setter; integers are rounded to the nearest.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static Tween To(std::function<int()> getter, std::function<void(int)> setter, int to, float duration);
    static Tween To(std::function<engine::Vector2()> getter, std::function<void(engine::Vector2)> setter,
                    engine::Vector2 to, float duration);
    static Tween To(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
                    engine::Vector3 to, float duration);
    static Tween To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                    engine::Color to, float duration);

    Tween& SetEase(Ease ease);
    // A designer curve from (0, 0) to (1, 1) in place of an ease kind.
    Tween& SetEase(engine::AnimationCurve curve);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the tween starts.
    Tween& SetDelay(float seconds);
    // True: real time, unaffected by the time scale.
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetAutoKill(bool autoKill);
    // The target that Tweens::Kill finds; an object or a transform also ties the tween's life to it.
    Tween& SetTarget(const engine::Object* target);
    Tween& SetTarget(const engine::Transform* target);
    Tween& SetTarget(const void* target);
    using Callback = std::function<void()>;
    Tween& OnStart(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnStepComplete(Callback callback);
    Tween& OnComplete(Callback callback);

    void Kill(bool complete = false);
    // Sets the end values and runs the completion, as Kill(true) without the kill.
    void Complete();
    void Pause();
    void Play();
    // Back to the start values and playing from the beginning again (delay included).
    void Restart();

    // Not killed (a nested tween: its outermost sequence is not killed).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds of one loop, or of all loops (-1 for loops forever); the delay is not included.
    float Duration(bool includeLoops = true) const;
    // Seconds played, in all loops or in the current one.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;

protected:
    explicit Tween(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}
    Tween& SetCallback(Callback detail::Core::*slot, Callback callback);
    std::shared_ptr<detail::Core> core_;

    friend class Sequence;
};

// A handle to a sequence; it is a tween and nests in other sequences.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(const Tween& tween);
    Sequence& Insert(float atPosition, const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& InsertInterval(float atPosition, float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);

private:
    explicit Sequence(std::shared_ptr<detail::SequenceCore> core);
    detail::SequenceCore* Core() const;
};

// Every playing tween of the current world.
class Tweens {
public:
    // Kills the tweens and sequences (not nested ones) whose target is `target`; their count.
    static int Kill(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    // Tweens and sequences that are not killed and not nested.
    static int ActiveCount();
};

}  // namespace tween
