#pragma once
// Shared pieces of the outside-SDK seams: handing answers to the main thread, dropping the
// answers of a service that has gone, and the settings of the desktop stand-ins.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Config.h"

namespace services {

// Hands `work` to the engine's main thread of the current world through its main-thread queue:
// it runs at the start of the first frame after `seconds` of real time have passed (0: the next
// frame), never inside the call that asked for it. Call on the main thread while a world runs;
// a worker thread posts to the queue it took from World::MainThread() when it started.
void RunOnMainThread(std::function<void()> work, double seconds = 0);

// Held by a service that answers later: work wrapped by Guard is skipped once the service has
// been destroyed (replaced by a test, or its world gone).
class Lifetime {
public:
    std::function<void()> Guard(std::function<void()> work) const {
        return [alive = Watch(), work = std::move(work)] {
            if (alive.lock()) work();
        };
    }
    // Expires when the holder goes (for listeners with arguments).
    std::weak_ptr<const char> Watch() const { return token_; }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

// The "sdk" entry of the settings profile names the implementation of each outside SDK:
//   "sdk": { "adMediation": "desktop", "appAnalytics": "fake", ... }
// An entry may also be an object whose "use" names the implementation and whose other keys are
// settings of that implementation ({"use": "desktop", "loadSeconds": 0.5}). A missing entry
// means "desktop".
std::string SdkChoice(std::string_view key);

// A setting of the stand-in of SDK `key` (the object form above), or the fallback.
template <class T>
T SdkSetting(std::string_view key, std::string_view name, T fallback) {
    return engine::Config::Get<T>("/sdk/" + std::string(key) + "/" + std::string(name), std::move(fallback));
}

// The common part of the desktop stand-ins: answers handed to the main thread later, and the
// stand-in's own settings (the object form of its "sdk" entry).
class DesktopStandIn {
protected:
    explicit DesktopStandIn(std::string_view settingKey) : key_(settingKey) {}
    void Later(std::function<void()> work, double seconds = 0) const { RunOnMainThread(life_.Guard(std::move(work)), seconds); }
    template <class T>
    T Setting(std::string_view name, T fallback) const {
        return SdkSetting<T>(key_, name, std::move(fallback));
    }
    const Lifetime& Life() const { return life_; }

private:
    std::string key_;
    Lifetime life_;
};

}  // namespace services
