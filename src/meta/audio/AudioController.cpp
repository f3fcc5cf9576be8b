/*
 * Applies the stored switches to the two sources, at Awake and on each later change, and plays
 * effects by swapping the clip on the sound source.
 */
#include "meta/audio/AudioController.h"

namespace meta {

namespace {
void SetMute(const engine::Ref<audio::AudioSource>& source, bool mute) {
    if (auto* s = source.Get()) s->SetMute(mute);
}
}  // namespace

void AudioController::InitAudio() {
    // This only mutes: a source whose switch is on keeps the mute state it already has.
    if (!audioSettingsSo->IsMusicOpen()) SetMute(musicAudioSource, true);
    if (!audioSettingsSo->IsSoundOpen()) SetMute(soundAudioSource, true);
}

void AudioController::SetMusicOpen(bool open) {
    SetMute(musicAudioSource, !open);
    audioSettingsSo->SetIsMusicOpen(open);
}

void AudioController::SetSoundOpen(bool open) {
    SetMute(soundAudioSource, !open);
    audioSettingsSo->SetIsSoundOpen(open);
}

void AudioController::PlayEffect(const audio::ClipPtr& clip) {
    auto* source = soundAudioSource.Get();
    if (!source) return;
    source->SetClip(clip);
    source->Play();
}

}  // namespace meta
