#pragma once
// The data assets of the scene flow and the menu: the sound switches and the channels between
// the menu, the scene loader and the audio players. Made on first use, found by name afterwards.

#include "meta/audio/AudioSettingsSO.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/GameEvent.h"

namespace app {

struct FlowAssets {
    NonOwning<Norra::Toolbox::GameEvent*> onMuteMusic;
    NonOwning<Norra::Toolbox::GameEvent*> onUnmuteMusic;
    NonOwning<Norra::Toolbox::GameEvent*> onMuteSounds;
    NonOwning<Norra::Toolbox::GameEvent*> onUnmuteSounds;
    NonOwning<Norra::Toolbox::GameEvent*> onClickedButton;
    NonOwning<Norra::Toolbox::GameEvent*> onMainMenuLoaded;
    NonOwning<Norra::Toolbox::GameEvent*> onGamePlayLoaded;
    NonOwning<meta::AudioSettingsSO*> audioSettingsSO;
};

FlowAssets GetFlowAssets();

}  // namespace app
