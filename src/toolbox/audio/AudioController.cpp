/*
 * Puts the switches in front of the sources: starting a sound or the music needs a source and a
 * switch that is on, while stopping and changing the clip ignore the switch.
 */
#include "toolbox/audio/AudioController.h"

namespace Norra::Toolbox {

namespace {
// A switch that is not assigned counts as off.
bool On(const BooleanVariable* flag) { return flag && flag->Value(); }
}  // namespace

void AudioController::PlaySound(const audio::ClipPtr& clip) {
    if (soundSource && clip && On(isSoundOn)) soundSource->PlayOneShot(clip);
}

void AudioController::PlayMusic() {
    if (musicSource && On(isMusicOn)) musicSource->Play();
}

void AudioController::StopMusic() {
    if (musicSource) musicSource->Stop();
}

void AudioController::SetMusicClip(const audio::ClipPtr& clip) {
    if (musicSource) musicSource->SetClip(clip);
}

void AudioController::SetMusicStatus() {
    if (On(isMusicOn)) PlayMusic();
    else StopMusic();
}

}  // namespace Norra::Toolbox
