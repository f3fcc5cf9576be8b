/*
 * Maps both switches to integer preferences through one pair of helpers, so reading and writing
 * share the same encoding.
 */
#include "meta/audio/AudioSettingsSO.h"

#include "platform/engine/Prefs.h"

namespace meta {

namespace {
// The default of 1 makes a missing key read as on.
bool IsOpen(const char* key) { return engine::Prefs::GetInt(key, 1) != 0; }
void SetOpen(const char* key, bool open) { engine::Prefs::SetInt(key, open ? 1 : 0); }
}  // namespace

bool AudioSettingsSO::IsMusicOpen() const { return IsOpen(MusicKey); }
void AudioSettingsSO::SetIsMusicOpen(bool open) { SetOpen(MusicKey, open); }
bool AudioSettingsSO::IsSoundOpen() const { return IsOpen(SoundKey); }
void AudioSettingsSO::SetIsSoundOpen(bool open) { SetOpen(SoundKey, open); }

}  // namespace meta
