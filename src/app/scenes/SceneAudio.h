#pragma once
// The audio players of the scenes. The permanent first scene plays the music and the button
// clicks, so both carry on across scene changes; a scene with sounds of its own has a player
// for them. Every player follows the switches through their channels.

#include <vector>

#include "meta/audio/AudioController.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/Scene.h"
#include "toolbox/events/GameEvent.h"

namespace app {

struct SoundCue {
    NonOwning<Norra::Toolbox::GameEvent*> channel;
    void (meta::AudioController::*play)();
};

// The first scene's player: looping music and the click of every button.
meta::AudioController* AddAppAudio(engine::Scene& scene);
// A scene's player for its own effects, each played when its channel is raised.
meta::AudioController* AddSceneSounds(engine::Scene& scene, const std::vector<SoundCue>& cues);

}  // namespace app
