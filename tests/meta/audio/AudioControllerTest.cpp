/*
 * Checks how the music and sound switches reach an audio player's two sources, and how one effect
 * replaces another. A switch acts on the player and is stored in the preferences at once; a player
 * built later takes its mute state from there. What was really played is read from the recording
 * audio backend. MakePlayer builds the scene, and its music starts without a call from the test.
 */
#include <gtest/gtest.h>

#include "meta/audio/AudioController.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Prefs.h"

using audio::Sound;
using audio::SoundBank;
using engine::SceneObject;
using meta::AudioController;
using meta::AudioSettingsSO;

namespace {

struct AudioFixture : ::testing::Test {
    engine::HeadlessRunner run;

    // An audio player as every scene has one: looping music and an effects source.
    AudioController* MakePlayer() {
        engine::BuildScope scope;
        // Reuses the settings asset if there is one, so that players made in the same run share
        // their switches.
        auto* settings = engine::Assets::Get<AudioSettingsSO>("AudioSettingsSO");
        if (!settings) settings = engine::Assets::Create<AudioSettingsSO>("AudioSettingsSO");
        auto* root = SceneObject::Create("Audio");
        auto* music = SceneObject::Create("Music", root)->AddBehaviour<audio::AudioSource>();
        music->SetClip(SoundBank::Get(Sound::Music));
        music->SetLoop(true);
        music->playOnAwake = true;
        auto* effects = SceneObject::Create("Effects", root)->AddBehaviour<audio::AudioSource>();
        auto* player = root->AddBehaviour<AudioController>();
        player->audioSettingsSo = settings;
        player->musicAudioSource = music;
        player->soundAudioSource = effects;
        player->tapToBallSound = SoundBank::Get(Sound::Tap);
        player->collectStarSound = SoundBank::Get(Sound::Star);
        return player;
    }
    // The recorder's pointer is followed directly, so this needs the null backend to be the active
    // one.
    static audio::NullAudioBackend& Recorder() { return *audio::AudioSystem::Get().Recorder(); }
};

TEST_F(AudioFixture, FreshInstallPlaysMusicAndSounds) {
    auto* player = MakePlayer();
    EXPECT_TRUE(player->audioSettingsSo->IsMusicOpen());
    EXPECT_TRUE(player->audioSettingsSo->IsSoundOpen());
    EXPECT_FALSE(player->musicAudioSource->Mute());
    EXPECT_FALSE(player->soundAudioSource->Mute());
    EXPECT_TRUE(player->musicAudioSource->IsPlaying());
}

TEST_F(AudioFixture, SwitchesAreStoredAtOnceAndAppliedByTheNextPlayerAfterARestart) {
    struct Case {
        bool music, sound;
    };
    // The preferences outlive each round, so every case starts from the values the last one
    // stored. Together the four cases turn each switch both off and on.
    for (Case c : {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound);
        auto* player = MakePlayer();
        c.music ? player->UnmuteMusic() : player->MuteMusic();
        c.sound ? player->UnmuteSounds() : player->MuteSounds();
        EXPECT_EQ(player->musicAudioSource->Mute(), !c.music);
        // The fallback of -1 tells a missing key apart from a stored 0.
        EXPECT_EQ(engine::Prefs::GetInt(AudioSettingsSO::MusicKey, -1), c.music ? 1 : 0);
        EXPECT_EQ(engine::Prefs::GetInt(AudioSettingsSO::SoundKey, -1), c.sound ? 1 : 0);

        // Comes straight after the switches with no saving step between, so whatever the next
        // player knows must already have been stored.
        run.Restart();
        auto* next = MakePlayer();
        // No mute call is made on this player, so its state can only come from the stored values.
        EXPECT_EQ(next->musicAudioSource->Mute(), !c.music);
        EXPECT_EQ(next->soundAudioSource->Mute(), !c.sound);
    }
}

TEST_F(AudioFixture, StoredZeroIsOffAndAnyOtherNumberIsOn) {
    // Stored before the player is built, because that is when the values are applied. The 7 shows
    // that the test is for non-zero, not for exactly 1.
    engine::Prefs::SetInt(AudioSettingsSO::MusicKey, 0);
    engine::Prefs::SetInt(AudioSettingsSO::SoundKey, 7);
    auto* player = MakePlayer();
    EXPECT_TRUE(player->musicAudioSource->Mute());
    EXPECT_FALSE(player->soundAudioSource->Mute());
}

TEST_F(AudioFixture, NewEffectCutsOffTheOneThatPlays) {
    auto* player = MakePlayer();
    player->PlayTapToBallSound();
    player->PlayCollectStarSound();
    const auto& played = Recorder().Played();
    // This must stop the test on failure, since the index below counts back from the end and would
    // wrap round on a shorter list.
    ASSERT_GE(played.size(), 3u);  // the music, then the two effects
    const auto& tap = played[played.size() - 2];
    const auto& star = played.back();
    EXPECT_EQ(tap.clip, SoundBank::Get(Sound::Tap)->Name());
    EXPECT_EQ(star.clip, SoundBank::Get(Sound::Star)->Name());
    // Both effects share one source, so starting the star sound takes the voice away from the tap.
    EXPECT_FALSE(Recorder().IsPlaying(tap.voice));
    EXPECT_TRUE(Recorder().IsPlaying(star.voice));
    EXPECT_EQ(player->soundAudioSource->Clip(), player->collectStarSound);
}

}  // namespace
