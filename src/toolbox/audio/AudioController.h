#pragma once
// The kit's audio controller for games built on the toolbox: one music source and one sound
// source, each played only while its switch is on. (The game's own controller is the menu's.)

#include "platform/audio/Audio.h"
#include "toolbox/events/Singleton.h"
#include "toolbox/events/Variables.h"

namespace Norra::Toolbox {

class AudioController : public Singleton<AudioController> {
public:
    audio::AudioSource* musicSource = nullptr;  // non-owning: behaviours of the scene
    audio::AudioSource* soundSource = nullptr;
    BooleanVariable* isMusicOn = nullptr;  // non-owning: assets
    BooleanVariable* isSoundOn = nullptr;

    // Plays `clip` once on the sound source while the sound is on.
    void PlaySound(const audio::ClipPtr& clip);
    // Plays the music source while the music is on.
    void PlayMusic();
    void StopMusic();
    void SetMusicClip(const audio::ClipPtr& clip);
    // Plays the music when it is on, else stops it.
    void SetMusicStatus();
};

}  // namespace Norra::Toolbox
