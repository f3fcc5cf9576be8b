#pragma once
// The music and sound switches, kept in the preferences store as 1 (on) or 0 (off); both are on
// until the player turns them off.

#include "platform/engine/Assets.h"

namespace meta {

class AudioSettingsSO : public engine::DataAsset {
public:
    static constexpr const char* MusicKey = "IsMusicOpen";
    static constexpr const char* SoundKey = "IsSoundOpen";

    bool IsMusicOpen() const;
    void SetIsMusicOpen(bool open);
    bool IsSoundOpen() const;
    void SetIsSoundOpen(bool open);
};

}  // namespace meta
