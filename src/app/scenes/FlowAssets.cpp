/*
 * Gathers the named channels and the audio settings into one struct of pointers for the callers.
 */
#include "app/scenes/FlowAssets.h"

#include <string>

#include "platform/engine/Assets.h"

namespace app {

namespace {
template <class T>
T* Asset(const std::string& name) {
    return engine::Assets::GetOrCreate<T>(name);
}
}  // namespace

FlowAssets GetFlowAssets() {
    using Norra::Toolbox::GameEvent;
    // Filled by position: seven fields share one type, so a swapped pair would still compile.
    return {Asset<GameEvent>("onMuteMusic"),      Asset<GameEvent>("onUnmuteMusic"),
            Asset<GameEvent>("onMuteSounds"),     Asset<GameEvent>("onUnmuteSounds"),
            Asset<GameEvent>("onClickedButton"),  Asset<GameEvent>("onMainMenuLoaded"),
            Asset<GameEvent>("onGamePlayLoaded"), Asset<meta::AudioSettingsSO>("AudioSettingsSO")};
}

}  // namespace app
