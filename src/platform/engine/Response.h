#pragma once
// The engine's call lists. Configured calls come from scene or asset data, each bound to a target
// and skipped while the target is gone; calls added by code follow them. Invoke runs all in
// order on a snapshot, so a call may change the list. A call that throws is logged and the
// others still run. The lists are shared with the snapshots that are running and copied only
// when one of them is changed, so an Invoke copies nothing.

#include <functional>
#include <memory>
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
        Edit(configured_).push_back({std::move(target), std::move(call)});
    }
    template <class T, class F>
    void AddConfigured(T* target, F&& call) {
        Edit(configured_).push_back({Ref<Object>(static_cast<Object*>(target)), Call(std::forward<F>(call))});
    }
    int ConfiguredCallCount() const { return Count(configured_); }

    // A call added by code; the id removes it again.
    int AddListener(Call call) {
        int id = nextId_++;
        Edit(listeners_).push_back({id, std::move(call)});
        return id;
    }
    void RemoveListener(int id) {
        if (listeners_) std::erase_if(Edit(listeners_), [id](const Listener& l) { return l.id == id; });
    }
    void RemoveAllListeners() { listeners_.reset(); }
    int ListenerCount() const { return Count(listeners_); }

    void Invoke(Args... args) const {
        if (auto calls = configured_) {
            for (const auto& c : *calls) {
                Object* target = c.target.Get();
                if (c.target.IsMissing() || !c.call) continue;
                Run(target, c.call, args...);
            }
        }
        if (auto calls = listeners_) {
            for (const auto& l : *calls) Run(nullptr, l.call, args...);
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

    template <class T>
    using List = std::shared_ptr<std::vector<T>>;
    template <class T>
    static int Count(const List<T>& list) {
        return list ? static_cast<int>(list->size()) : 0;
    }
    // The list to change: a copy of its own when a running snapshot (or a copied response)
    // shares it.
    template <class T>
    static std::vector<T>& Edit(List<T>& list) {
        if (!list) list = std::make_shared<std::vector<T>>();
        else if (list.use_count() > 1) list = std::make_shared<std::vector<T>>(*list);
        return *list;
    }

    List<Configured> configured_;
    List<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
