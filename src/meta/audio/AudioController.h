#pragma once
// The game's audio player in a scene: background music on one source, sound effects one at a
// time on another, both following the music and sound switches.

#include "meta/audio/AudioSettingsSO.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"

namespace meta {

class AudioController : public engine::Behaviour {
public:
    NonOwning<AudioSettingsSO*> audioSettingsSo = nullptr;
    engine::Ref<audio::AudioSource> musicAudioSource;
    engine::Ref<audio::AudioSource> soundAudioSource;
    audio::ClipPtr buttonClickSound;
    audio::ClipPtr tapToBallSound;
    audio::ClipPtr failSound;
    audio::ClipPtr collectStarSound;
    audio::ClipPtr changeColorSound;

    void Awake() override { InitAudio(); }

    // Mute or unmute a source and store its switch.
    void MuteMusic() { SetMusicOpen(false); }
    void UnmuteMusic() { SetMusicOpen(true); }
    void MuteSounds() { SetSoundOpen(false); }
    void UnmuteSounds() { SetSoundOpen(true); }

    void PlayTapToBallSound() { PlayEffect(tapToBallSound); }
    void PlayFailSound() { PlayEffect(failSound); }
    void PlayCollectStarSound() { PlayEffect(collectStarSound); }
    void PlayChangeColorSound() { PlayEffect(changeColorSound); }
    void PlayButtonClickSound() { PlayEffect(buttonClickSound); }

private:
    // Mutes the sources whose switch is off.
    void InitAudio();
    void SetMusicOpen(bool open);
    void SetSoundOpen(bool open);
    // A new effect cuts off the one playing.
    void PlayEffect(const audio::ClipPtr& clip);
};

}  // namespace meta
