#pragma once
// Inside the tween library: the timeline shared by tweens and sequences, and the engine system
// that advances them. Game code uses Tween.h.

#include <functional>
#include <memory>
#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace tween::detail {

enum class Targets { None, Alive, Lost };

class SequenceCore;

// One tween or sequence. Time runs from 0 to FullDuration() over all loops; Goto moves there and
// runs the callbacks of what it crosses.
class Core {
public:
    virtual ~Core() = default;

    // Settings.
    double duration = 0;  // one loop, seconds
    int loops = 1;        // -1: forever
    LoopType loopType = LoopType::Restart;
    double delay = 0;
    Ease ease = kDefaultEase;
    std::shared_ptr<const engine::AnimationCurve> curve;  // set: replaces the ease kind
    bool ignoreTimeScale = false;
    bool autoKill = true;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete;
    NonOwning<const void*> target = nullptr;
    std::weak_ptr<engine::Object*> targetLife;
    bool hasTargetLife = false;

    // State.
    NonOwning<SequenceCore*> parent = nullptr;
    bool killed = false;
    bool playing = true;
    bool started = false;      // OnStart has run for this play
    bool initialised = false;  // the start values are taken
    bool complete = false;
    double delayElapsed = 0;
    double position = 0;  // seconds into the loops

    double FullDuration() const;
    long long CompletedLoopsAt(double time) const;
    long long LoopIndex(double time) const;
    virtual Targets TargetState() const;
    bool TargetLost() const { return TargetState() == Targets::Lost; }
    const Core& Root() const;
    // Settings that shape the timeline are fixed once the tween has started or is nested.
    bool Locked() const { return initialised || parent; }
    void SetLifeTarget(const void* id, const engine::Object* life);

    // Plays from `position` to `time`, forwards or backwards.
    void Goto(double time);
    // Back to the start values, running no callbacks; the next Goto starts it again.
    void Rewind();
    // To the end (a tween that loops forever: the end of this loop), running the callbacks.
    void Complete();
    void Kill();
    // A frame of `seconds` for a tween that is not nested: its delay first.
    void Advance(double seconds);

protected:
    // Takes the start values when the tween first starts.
    virtual void Startup() {}
    // Shows the timeline moving within one loop between two eased shares of it (0 start, 1 end);
    // `fromLoopStart`: the share `from` begins a play of the loop.
    virtual void Render(double from, double to, bool fromLoopStart) = 0;
    // Shows the start of the timeline again.
    virtual void RewindContent() = 0;
    // Shows the end of the timeline, running no callbacks (entering a loop backwards).
    virtual void FastForwardContent() {}
    virtual void KillContent() {}
    // Runs a callback unless the timeline is being moved silently.
    static void Fire(const std::function<void()>& callback);
    double ShareAt(long long loop, double local) const;

private:
    long long PlayForward(double from, double to, bool fresh);
    void PlayBackward(double from, double to);
    long long SkipTarget(long long first, long long last) const;
};

// A tween of one value.
class Tweener : public Core {
protected:
    // Sets the value `share` of the way from the start to the end value.
    virtual void Apply(double share) = 0;
    void Render(double, double to, bool) override { Apply(to); }
    void RewindContent() override { Apply(ShareAt(0, 0)); }
};

class SequenceCore final : public Core {
public:
    SequenceCore() { ease = Ease::Linear; }
    ~SequenceCore() override;

    // Reports and returns false when `child` (null: an interval or callback) cannot be added.
    bool CanAdd(const Core* child, const char* operation) const;
    void Insert(double at, std::shared_ptr<Core> child);
    void Append(std::shared_ptr<Core> child) { Insert(duration, std::move(child)); }
    void Join(std::shared_ptr<Core> child) { Insert(lastInsert_, std::move(child)); }
    void InsertInterval(double at, double seconds);
    void InsertCallback(double at, std::function<void()> callback);

    Targets TargetState() const override;

protected:
    void Startup() override;
    void Render(double from, double to, bool fromLoopStart) override;
    void RewindContent() override;
    void FastForwardContent() override;
    void KillContent() override;

private:
    struct Element {
        double start;
        std::shared_ptr<Core> tween;     // or
        std::function<void()> callback;  // at `start`
        double End() const { return tween ? start + tween->FullDuration() : start; }
    };
    void RenderForward(double from, double to, bool fromStart);
    void RenderBackward(double from, double to);

    std::vector<Element> elements_;
    // After Startup: the latest end among elements_[0..i], so a forward play skips the finished.
    std::vector<double> endedBy_;
    double lastInsert_ = 0;
};

// Advances the tweens of a world once per frame, after Update and the routines.
class TweenSystem final : public engine::EngineSystem {
public:
    ~TweenSystem() override;
    void Add(std::shared_ptr<Core> core) { active_.push_back(std::move(core)); }
    void AfterRoutines() override;

    // Calls `fn` on every tween that is neither killed nor nested, including those it makes.
    template <class F>
    void ForEachActive(F&& fn) {
        for (size_t i = 0; i < active_.size(); ++i) {
            Core& c = *active_[i];
            if (!c.killed && !c.parent) fn(c);
        }
    }

private:
    std::vector<std::shared_ptr<Core>> active_;
};

TweenSystem& System();
TweenSystem* FindSystem();

}  // namespace tween::detail
