/*
 * Builds the audio players that react to event channels. Both public functions go through one
 * builder, which creates the controller, gives it its clips and an effects source, and gathers
 * cues that pair a channel with a controller method. The mute and unmute cues join the caller's
 * own, and a single loop at the end subscribes the whole list.
 */
#include "app/scenes/SceneAudio.h"

#include "app/gameplay/Listen.h"
#include "app/scenes/FlowAssets.h"
#include "platform/audio/SoundBank.h"

namespace app {

using audio::Sound;
using audio::SoundBank;
using engine::SceneObject;
using meta::AudioController;

namespace {
// The cues come by value, so the switch cues can be appended without changing the caller's list.
AudioController* MakePlayer(engine::Scene& scene, bool withMusic, std::vector<SoundCue> cues) {
    const FlowAssets assets = GetFlowAssets();
    SceneObject* root = SceneObject::CreateIn(scene, "Audio");
    auto* player = root->AddBehaviour<AudioController>();
    player->audioSettingsSo = assets.audioSettingsSO;
    player->buttonClickSound = SoundBank::Get(Sound::ButtonClick);
    player->tapToBallSound = SoundBank::Get(Sound::Tap);
    player->failSound = SoundBank::Get(Sound::Fail);
    player->collectStarSound = SoundBank::Get(Sound::Star);
    player->changeColorSound = SoundBank::Get(Sound::ColorChange);
    player->soundAudioSource = SceneObject::Create("Effects", root)->AddBehaviour<audio::AudioSource>();
    cues.push_back({assets.onMuteSounds, &AudioController::MuteSounds});
    cues.push_back({assets.onUnmuteSounds, &AudioController::UnmuteSounds});
    // Without music the controller gets no music source and no listener for the music switches.
    if (withMusic) {
        auto* music = SceneObject::Create("Music", root)->AddBehaviour<audio::AudioSource>();
        music->SetClip(SoundBank::Get(Sound::Music));
        music->SetLoop(true);
        music->SetVolume(0.6f);
        music->playOnAwake = true;
        player->musicAudioSource = music;
        cues.push_back({assets.onMuteMusic, &AudioController::MuteMusic});
        cues.push_back({assets.onUnmuteMusic, &AudioController::UnmuteMusic});
    }
    // The cue list ends with this function, so the lambda copies the method pointer and holds no
    // reference to the cue.
    for (const SoundCue& cue : cues)
        Listen(*root, cue.channel, player, [player, play = cue.play] { (player->*play)(); });
    return player;
}
}  // namespace

AudioController* AddAppAudio(engine::Scene& scene) {
    return MakePlayer(scene, true, {{GetFlowAssets().onClickedButton, &AudioController::PlayButtonClickSound}});
}

AudioController* AddSceneSounds(engine::Scene& scene, const std::vector<SoundCue>& cues) {
    return MakePlayer(scene, false, cues);
}

}  // namespace app
