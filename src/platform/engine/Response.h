#pragma once
// The engine's call lists. Configured calls come from scene or asset data, each bound to a target
// and skipped while the target is gone; calls added by code follow them. Invoke runs all in
// order on a snapshot, so a call may change the list. A call that throws is logged and the
// others still run.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace engine {

namespace detail {
void LogResponseException(const Object* target, const char* what);
}

template <class... Args>
class Response {
public:
    using Call = std::function<void(Args...)>;

    // A configured call bound to `target` (a scene object, behaviour or asset); null for none.
    void AddConfigured(Ref<Object> target, Call call) {
        configured_.push_back({std::move(target), std::move(call)});
    }
    template <class T, class F>
    void AddConfigured(T* target, F&& call) {
        configured_.push_back({Ref<Object>(static_cast<Object*>(target)), Call(std::forward<F>(call))});
    }
    int ConfiguredCallCount() const { return static_cast<int>(configured_.size()); }

    // A call added by code; the id removes it again.
    int AddListener(Call call) {
        int id = nextId_++;
        listeners_.push_back({id, std::move(call)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        if (!configured_.empty()) {
            auto calls = configured_;
            for (const auto& c : calls) {
                Object* target = c.target.Get();
                if (c.target.IsMissing() || !c.call) continue;
                Run(target, c.call, args...);
            }
        }
        if (!listeners_.empty()) {
            auto calls = listeners_;
            for (const auto& l : calls) Run(nullptr, l.call, args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Configured {
        Ref<Object> target;
        Call call;
    };
    struct Listener {
        int id;
        Call call;
    };
    static void Run(const Object* target, const Call& call, Args... args) {
        try {
            call(args...);
        } catch (const std::exception& e) {
            detail::LogResponseException(target, e.what());
        } catch (...) {
            detail::LogResponseException(target, "unknown exception");
        }
    }

    std::vector<Configured> configured_;
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
