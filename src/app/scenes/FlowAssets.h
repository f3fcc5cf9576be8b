#pragma once
// The data assets of the scene flow and the menu: the sound switches and the channels between
// the menu, the scene loader and the audio players. Made on first use, found by name afterwards.

#include "meta/audio/AudioSettingsSO.h"
#include "toolbox/events/GameEvent.h"

namespace app {

struct FlowAssets {
    Norra::Toolbox::GameEvent* onMuteMusic;
    Norra::Toolbox::GameEvent* onUnmuteMusic;
    Norra::Toolbox::GameEvent* onMuteSounds;
    Norra::Toolbox::GameEvent* onUnmuteSounds;
    Norra::Toolbox::GameEvent* onClickedButton;
    Norra::Toolbox::GameEvent* onMainMenuLoaded;
    Norra::Toolbox::GameEvent* onGamePlayLoaded;
    meta::AudioSettingsSO* audioSettingsSO;
};

FlowAssets GetFlowAssets();

}  // namespace app
