/*
 * Moves tweens and sequences along their timelines. Once a frame the system advances the playing
 * roots; Advance uses up the delay, and Goto splits the move into loops and passes eased shares
 * from 0 to 1 to Render. A sequence's Render turns those shares into times and calls Goto on its
 * children, so sequences nest to any depth. Callbacks may kill a tween in the middle of a move, so
 * killed is tested again after calling out.
 */
#include "platform/tween/Core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace tween::detail {

namespace {
// Above zero while a timeline is moved without running callbacks.
int g_silence = 0;

// A counter and not a flag, because silent moves nest: an inner sequence that finishes its own
// silent move must not switch callbacks on again for the outer one.
struct Silence {
    Silence() { ++g_silence; }
    ~Silence() { --g_silence; }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;
};
}  // namespace

// ---- timeline ----

double Core::FullDuration() const {
    // Tested before the loops, so an endless tween of no length lasts 0 and not infinity.
    if (duration <= 0) return 0;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * loops;
}

// The loop that holds `time`, kept within the last one. With duration 2 and 3 loops, time 4 gives
// loop 2, and so does the end time 6, which is therefore drawn as the end of loop 2 and not as the
// start of another.
long long Core::LoopIndex(double time) const {
    if (duration <= 0) return 0;
    auto loop = static_cast<long long>(std::floor(time / duration));
    if (loops > 0) loop = std::min<long long>(loop, loops - 1);
    return std::max(loop, 0LL);
}

// Unlike LoopIndex this counts finished loops: with duration 2 and 3 loops, time 6 gives 3. A
// tween of no length has no times to divide, so its complete flag decides.
long long Core::CompletedLoopsAt(double time) const {
    if (duration <= 0) return complete ? 1 : 0;
    auto done = static_cast<long long>(std::floor(time / duration));
    if (loops > 0) done = std::min<long long>(done, loops);
    return std::max(done, 0LL);
}

double Core::ShareAt(long long loop, double local) const {
    double progress = duration > 0 ? std::clamp(local / duration, 0.0, 1.0) : 1.0;
    // Odd yoyo loops run mirrored: duration 2, loop 1 and local time 0.5 give progress 0.25,
    // turned to 0.75 before the easing is applied.
    if (loopType == LoopType::Yoyo && (loop & 1)) progress = 1 - progress;
    if (curve) return curve->Evaluate(static_cast<float>(progress));
    if (ease == Ease::Linear) return progress;  // exact: nested times stay on their marks
    return Evaluate(ease, static_cast<float>(progress));
}

Targets Core::TargetState() const {
    if (!hasTargetLife) return Targets::None;
    return targetLife.expired() ? Targets::Lost : Targets::Alive;
}

const Core& Core::Root() const {
    const Core* c = this;
    while (c->parent) c = c->parent;
    return *c;
}

void Core::SetLifeTarget(const void* id, const engine::Object* life) {
    target = id;
    // Kept apart from the token, because an empty weak_ptr also reads as expired and a tween
    // without a life target would look lost.
    hasTargetLife = life != nullptr;
    targetLife = life ? life->LifeToken() : std::weak_ptr<engine::Object*>();
}

void Core::Fire(const std::function<void()>& callback) {
    if (callback && g_silence == 0) callback();
}

// Position is set before rendering, and onUpdate, onStepComplete and onComplete follow it in that
// order, so callbacks see the new state. Times outside the timeline are clamped to its ends.
void Core::Goto(double time) {
    if (killed || TargetLost()) return;
    time = std::clamp(time, 0.0, FullDuration());
    const bool fresh = !started;
    if (fresh) {
        started = true;
        // Rewind clears started but not initialised, so a replay calls onStart again while Startup
        // runs just once.
        if (!initialised) {
            initialised = true;
            Startup();
        }
        Fire(onStart);
        if (killed) return;
    } else if (time == position) {
        // A repeated time draws and calls nothing; a first move to 0 does not come here and still
        // renders.
        return;
    }
    const double from = fresh ? 0.0 : position;
    position = time;
    long long loopsDone = 0;
    if (duration <= 0) {
        Render(0, 1, true);
        loopsDone = 1;
    } else if (time >= from) {
        loopsDone = PlayForward(from, time, fresh);
    } else {
        PlayBackward(from, time);
    }
    if (killed) return;
    Fire(onUpdate);
    for (long long i = 0; i < loopsDone && !killed; ++i) Fire(onStepComplete);
    if (killed) return;
    const bool atEnd = time >= FullDuration();
    // The flag makes onComplete fire once per arrival at the end; moving back before the end
    // clears it, so the next arrival fires again.
    if (atEnd && !complete) {
        complete = true;
        Fire(onComplete);
    } else if (!atEnd) {
        complete = false;
    }
}

// The loop to go on with after `first` when a move spans many loops: one of the last three, at
// an even distance from `first` so that a yoyo keeps its direction.
long long Core::SkipTarget(long long first, long long last) const {
    // Long moves are shortened: first 0 and last 11 give 9, so loops 0, 9, 10 and 11 are played.
    // The result is odd or even just as the loop right after `first` is, so yoyo directions still
    // alternate.
    if (std::llabs(last - first) <= 3) return first + (last > first ? 1 : -1);
    const long long step = last > first ? 1 : -1;
    long long next = last - step;
    if ((std::llabs(next - first) - 1) % 2 != 0) next -= step;
    return next;
}

// Plays each visited loop from its local start to its local end and returns how many were
// finished. With duration 2, going from 1.5 to 4.5 plays 1.5 to 2, then 0 to 2, then 0 to 0.5, and
// returns 2.
long long Core::PlayForward(double from, double to, bool fresh) {
    const long long first = LoopIndex(from), last = LoopIndex(to);
    long long loopsDone = 0;
    for (long long loop = first; loop <= last; loop = loop == first ? SkipTarget(first, last) : loop + 1) {
        const bool loopStart = loop != first;
        const double a = loopStart ? 0.0 : from - static_cast<double>(loop) * duration;
        const double b = loop == last ? to - static_cast<double>(loop) * duration : duration;
        const bool restart = loopStart && loopType == LoopType::Restart;
        if (restart) RewindContent();
        Render(ShareAt(loop, a), ShareAt(loop, b), fresh || restart);
        if (killed) return 0;
        if (b >= duration) ++loopsDone;
        // Needed for a move within one loop: SkipTarget would answer first - 1, which still passes
        // the loop test.
        if (first == last) break;
    }
    return loopsDone;
}

// The mirror of PlayForward, without step callbacks. With duration 2, going from 4.5 to 1 plays
// 0.5 to 0, 2 to 0 and 2 to 1.
void Core::PlayBackward(double from, double to) {
    const long long first = LoopIndex(from), last = LoopIndex(to);
    for (long long loop = first; loop >= last; loop = loop == first ? SkipTarget(first, last) : loop - 1) {
        const bool loopEnd = loop != first;
        const double a = loopEnd ? duration : from - static_cast<double>(loop) * duration;
        const double b = loop == last ? to - static_cast<double>(loop) * duration : 0.0;
        // A restarting loop is entered at its end, so the content must first stand there.
        if (loopEnd && loopType == LoopType::Restart) FastForwardContent();
        Render(ShareAt(loop, a), ShareAt(loop, b), false);
        if (killed || first == last) return;
    }
}

void Core::Rewind() {
    if (!initialised || TargetLost()) return;
    position = 0;
    complete = false;
    started = false;
    RewindContent();
}

void Core::Complete() {
    if (killed) return;
    delayElapsed = delay;
    // An endless tween ends with its current loop: duration 2 at position 5 gives 3 loops and an
    // end at 6. This must come before Goto, as the full duration is infinite until then.
    if (loops < 0) loops = static_cast<int>(std::min<long long>(LoopIndex(position) + 1, 1 << 30));
    Goto(FullDuration());
}

void Core::Kill() {
    if (killed) return;
    // Set first, so a Kill that comes back here from the content returns at once.
    killed = true;
    KillContent();
}

void Core::Advance(double seconds) {
    if (delayElapsed < delay) {
        delayElapsed += seconds;
        if (delayElapsed < delay) return;
        // Time beyond the delay is not lost: delay 1 with 0.9 elapsed and a step of 0.3 moves the
        // timeline by 0.2.
        seconds = delayElapsed - delay;
    }
    Goto(position + seconds);
}

// ---- sequences ----

SequenceCore::~SequenceCore() {
    // Children are shared and may outlive the sequence, so their pointers back to it are cleared.
    for (Element& e : elements_)
        if (e.tween) e.tween->parent = nullptr;
}

bool SequenceCore::CanAdd(const Core* child, const char* operation) const {
    const char* why = nullptr;
    if (killed) why = "the sequence was killed";
    else if (initialised) why = "the sequence has already started";
    else if (child && child->killed) why = "the tween was killed";
    else if (child && child->parent) why = "the tween is already in a sequence";
    else if (child && child->initialised) why = "the tween has already started";
    // Walks up from this sequence, so adding it to itself or adding one of its ancestors is
    // refused; either would make a cycle.
    for (const Core* p = this; child && !why && p; p = p->parent)
        if (p == child) why = "a sequence cannot hold itself";
    if (why) engine::Log::Error(engine::Format("[Tween] Sequence.{0}: {1}", operation, why));
    return why == nullptr;
}

void SequenceCore::Insert(double at, std::shared_ptr<Core> child) {
    if (child->loops < 0) {
        engine::Log::Warning("[Tween] A tween that loops forever plays once inside a sequence");
        child->loops = 1;
    }
    at = std::max(0.0, at);
    child->parent = this;
    // The child's delay becomes part of its start, because the sequence moves it by Goto, which
    // ignores delays. Inserted at 1 with delay 0.5 and length 2, it runs from 1.5 to 3.5.
    const double start = at + std::max(0.0, child->delay);
    duration = std::max(duration, start + child->FullDuration());
    elements_.push_back({start, std::move(child), nullptr});
    lastInsert_ = at;
}

void SequenceCore::InsertInterval(double at, double seconds) {
    at = std::max(0.0, at);
    duration = std::max(duration, at + std::max(0.0, seconds));
    lastInsert_ = at;
}

void SequenceCore::InsertCallback(double at, std::function<void()> callback) {
    at = std::max(0.0, at);
    duration = std::max(duration, at);
    elements_.push_back({at, nullptr, std::move(callback)});
    lastInsert_ = at;
}

// One living target keeps the whole sequence going; it is lost only when some child has lost its
// target and none has a living one.
Targets SequenceCore::TargetState() const {
    if (hasTargetLife) return Core::TargetState();
    Targets state = Targets::None;
    for (const Element& e : elements_) {
        if (!e.tween) continue;
        const Targets t = e.tween->TargetState();
        if (t == Targets::Alive) return Targets::Alive;
        if (t == Targets::Lost) state = Targets::Lost;
    }
    return state;
}

void SequenceCore::Startup() {
    // The stable sort keeps elements with equal starts in the order they were added, so their
    // callbacks run in that order.
    std::stable_sort(elements_.begin(), elements_.end(),
                     [](const Element& a, const Element& b) { return a.start < b.start; });
    endedBy_.clear();
    double latest = -std::numeric_limits<double>::infinity();
    // A running maximum: ends of 2, 5 and 3 are stored as 2, 5 and 5. The binary search in
    // RenderForward needs this rising order.
    for (const Element& e : elements_) endedBy_.push_back(latest = std::max(latest, e.End()));
}

void SequenceCore::Render(double from, double to, bool fromLoopStart) {
    const double a = std::clamp(from, 0.0, 1.0) * duration;
    const double b = std::clamp(to, 0.0, 1.0) * duration;
    // The shares decide the direction, so a yoyo's odd loop renders backward while time runs
    // forward.
    if (b >= a) RenderForward(a, b, fromLoopStart);
    else RenderBackward(a, b);
}

void SequenceCore::RenderForward(double from, double to, bool fromStart) {
    // Elements that all ended before `from` have nothing to show or call.
    const auto unfinished =
        std::partition_point(endedBy_.begin(), endedBy_.end(), [from](double end) { return end < from; });
    const size_t first = endedBy_.size() == elements_.size() ? static_cast<size_t>(unfinished - endedBy_.begin()) : 0;
    for (size_t i = first; i < elements_.size(); ++i) {
        Element& e = elements_[i];
        if (e.start > to) break;
        if (e.callback) {
            // A callback exactly at `from` was already called by the move that ended there, so it
            // counts only at the start of a loop.
            if (e.start > from || (fromStart && e.start == from)) Fire(e.callback);
        } else if (e.End() >= from) {
            // The child clamps the time to its own length, so a step past its end still lands on
            // the end.
            e.tween->Goto(to - e.start);
        }
        if (killed) return;
    }
}

void SequenceCore::RenderBackward(double from, double to) {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        Element& e = *it;
        if (e.start > from) continue;
        if (e.callback) {
            // Includes `to` but not `from`, so moves that meet at a callback's time call it once
            // between them.
            if (e.start >= to && e.start < from) Fire(e.callback);
        } else if (e.End() >= to) {
            // Rewinding, unlike going to 0, also clears started, so the child's onStart fires when
            // it is played again.
            if (to < e.start) e.tween->Rewind();
            else e.tween->Goto(to - e.start);
        }
        if (killed) return;
    }
}

void SequenceCore::RewindContent() {
    // Goes from last to first, so where two tweens move the same thing the earlier one has the
    // final word.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (it->tween) it->tween->Rewind();
}

void SequenceCore::FastForwardContent() {
    Silence silence;
    // Each child's length is finite, since Insert cuts endless children to one loop.
    for (Element& e : elements_)
        if (e.tween) e.tween->Goto(e.tween->FullDuration());
}

void SequenceCore::KillContent() {
    for (Element& e : elements_)
        if (e.tween) e.tween->Kill();
}

// ---- the engine system ----

TweenSystem::~TweenSystem() {
    for (auto& c : active_) c->Kill();
}

void TweenSystem::AfterRoutines() {
    const double scaled = engine::Time::DeltaTime();
    const double unscaled = engine::Time::UnscaledDeltaTime();
    const size_t count = active_.size();  // tweens made by callbacks move from the next frame
    for (size_t i = 0; i < count; ++i) {
        // Refers to the tween itself and not to its slot: a callback that adds tweens may
        // reallocate the vector, but the object stays where it is.
        Core& c = *active_[i];
        if (c.killed || c.parent) continue;
        if (c.TargetLost()) {
            c.Kill();
            continue;
        }
        if (!c.playing) continue;
        c.Advance(c.ignoreTimeScale ? unscaled : scaled);
        if (c.complete && c.autoKill) c.Kill();
    }
    // Erased only after the loop, so indices hold during it. Tweens with a parent leave the list
    // because their sequence now holds and moves them.
    std::erase_if(active_, [](const std::shared_ptr<Core>& c) { return c->killed || c->parent; });
}

TweenSystem& System() { return engine::World::Current().GetSystem<TweenSystem>(); }

TweenSystem* FindSystem() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? world->FindSystem<TweenSystem>() : nullptr;
}

}  // namespace tween::detail
