#pragma once
// The social SDK: start-up with completion and game-visibility callbacks, app activation.
//
/// Threads: both callbacks come on the engine's main thread, through the engine's main-thread
/// queue in a later frame (never inside Init). The completion comes once per Init, whether the
/// start-up worked or not: ask IsInitialized inside it. The visibility callback comes whenever
/// the SDK's own screens cover the game (false) and uncover it (true). Inside either a caller
/// may do anything the main thread may (set the time scale, call ActivateApp).
/// The desktop stand-in starts after a short delay and batches its app events to the local
/// collector.

#include <functional>

namespace services {

class SocialSdk {
public:
    static constexpr const char* SettingKey = "socialSdk";
    virtual ~SocialSdk() = default;

    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onGameVisibility) = 0;
    /// Reports that the app was opened; needs a started SDK.
    virtual void ActivateApp() = 0;
};

}  // namespace services
