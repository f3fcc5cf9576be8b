#pragma once
// The game's sounds, synthesised in code on first use so that the repository carries no sound
// files: short effects for a tap, a lost run, a star, a colour change and a button click, and a
// music track that loops without a seam.

#include <initializer_list>

#include "platform/audio/Audio.h"

namespace audio {

enum class Sound { Tap, Fail, Star, ColorChange, ButtonClick, Music };

class SoundBank {
public:
    // The same clip every time for a sound; waits for it while it is being made ahead. Any thread.
    static ClipPtr Get(Sound sound);
    /// Makes these sounds on a worker thread, in order, so that a Get later finds them made.
    /// Any thread; sounds made or under way already are left as they are.
    static void MakeAhead(std::initializer_list<Sound> sounds);
    // A new clip of the sound.
    static ClipPtr Make(Sound sound);
    // Where no sound device is ever opened (headless runs): clips keep their names and lengths,
    // which is all that plays them there, but hold silence instead of synthesised sound.
    static void SetSilent(bool silent);
};

}  // namespace audio
