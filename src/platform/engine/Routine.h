#pragma once
// Frame-loop routines as C++20 coroutines.
//
//   Routine Blink(SpriteRenderer* s) {
//       while (true) { s->SetEnabled(!s->Enabled()); co_await WaitSeconds(0.5f); }
//   }
//   StartRoutine(Blink(sprite));
//
// A routine runs at once up to its first wait. It resumes in the routine phase of the frame
// (after Update) when its wait is over, or in the end-of-frame phase for EndOfFrame(). Awaiting
// another Routine runs it nested and resumes when it ends; awaiting an Operation resumes when it
// is done. A routine stops when its behaviour is destroyed or its object deactivated.
//
// GCC 12 may destroy a temporary of a co_await expression twice. Keep temporaries with
// destructors that matter (lambdas capturing strings or shared pointers, shared pointers
// themselves) out of the expression: bind the awaiter to a local and await that.
//   auto landed = WaitWhile([path] { return Loading(path); });
//   co_await landed;

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/NonOwning.h"

namespace engine {

class Behaviour;
struct RoutineEntry;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, While, EndOfFrame };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;            // time to reach for the seconds kinds
    long long frame = 0;         // frame in which the wait began
    long long serial = 0;        // frame phase in which the wait began
    std::function<bool()> pred;  // for Until and While
};

class Routine {
public:
    struct promise_type {
        NonOwning<RoutineEntry*> entry = nullptr;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    ~Routine() { Reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() { Handle h = h_; h_ = {}; return h; }

    // Awaiting a routine runs it nested in the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    void Reset() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

// Something a routine can wait for: a scene load, a web request.
class Operation {
public:
    virtual ~Operation() = default;
    virtual bool IsDone() const = 0;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool readyNow = false;
    bool await_ready() const noexcept { return readyNow; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame.
detail::WaitAwaiter NextFrame();
// Resumes once `seconds` of game time have passed (stands still under time scale 0).
detail::WaitAwaiter WaitSeconds(float seconds);
// Resumes once `seconds` of real time have passed.
detail::WaitAwaiter WaitSecondsRealtime(float seconds);
// Checked every frame from the next one on.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);
// Resumes after this frame has been rendered.
detail::WaitAwaiter EndOfFrame();
// Resumes once the operation is done (at once when it already is).
detail::WaitAwaiter WaitFor(std::shared_ptr<Operation> operation);
template <class T>
    requires std::is_base_of_v<Operation, T>
detail::WaitAwaiter operator co_await(const std::shared_ptr<T>& operation) {
    return WaitFor(operation);
}

// A running routine, weakly held.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineEntry> e) : entry_(std::move(e)) {}
    bool IsRunning() const;
    void Stop();
    const std::weak_ptr<RoutineEntry>& Entry() const { return entry_; }

private:
    std::weak_ptr<RoutineEntry> entry_;
};

struct RoutineEntry {
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine now suspended
    NonOwning<Behaviour*> owner = nullptr;
    bool stopsOnDeactivate = true;
    bool finished = false;
    bool running = false;
    bool stopRequested = false;
    RoutineWait wait;
    ~RoutineEntry();
};

}  // namespace engine
