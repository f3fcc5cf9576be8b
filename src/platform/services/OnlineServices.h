#pragma once
// The engine's online-services layer: initialised with an environment name; nothing else of it
// is used.
//
/// Threads: `done` is called once, on the engine's main thread, through the engine's
/// main-thread queue in a later frame; its text is empty on success and the error otherwise.
/// Inside it a caller may do anything the main thread may.
/// The desktop stand-in initialises in the background and succeeds for any non-empty name.

#include <functional>
#include <string>

namespace services {

class OnlineServices {
public:
    static constexpr const char* SettingKey = "onlineServices";
    virtual ~OnlineServices() = default;

    virtual void Initialize(const std::string& environmentName, std::function<void(const std::string& error)> done) = 0;
};

}  // namespace services
