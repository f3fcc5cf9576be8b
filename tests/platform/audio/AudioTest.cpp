/*
 * Plays clips through scene audio sources and reads the result from a null backend, which records
 * what was played, at what volume and on which voice. A source passes its clip to the current
 * backend, and the voice number from the record lets a test follow one sound after others have
 * started. Two tests replace that backend, directly or from a worker, and check which sounds move
 * across. The sound bank tests then measure the generated samples themselves and check caching,
 * silent mode and making clips ahead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"

using namespace audio;
using engine::SceneObject;

namespace {

class Sources : public ::testing::Test {
protected:
    // The scene is loaded before any object is created. This work sits in SetUp because ASSERT_NE
    // cannot be used in a constructor.
    void SetUp() override {
        engine::SceneManager::Register("Scenes/Test", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Scenes/Test");
        effects = SceneObject::Create("Effects")->AddBehaviour<AudioSource>();
        recorder = AudioSystem::Get().Recorder();
        ASSERT_NE(recorder, nullptr);
    }
    engine::HeadlessRunner run;
    AudioSource* effects = nullptr;
    NullAudioBackend* recorder = nullptr;
};

}  // namespace

TEST_F(Sources, PlayRecordsTheClipAndPlaysForItsLength) {
    effects->SetClip(SoundBank::Get(Sound::Star));
    effects->Play();
    ASSERT_EQ(recorder->Played().size(), 1u);
    EXPECT_EQ(recorder->Played()[0].clip, "Star");
    EXPECT_FALSE(recorder->Played()[0].loop);
    EXPECT_TRUE(effects->IsPlaying());
    // The small margin steps past the end of the clip, so the check does not hang on rounding at
    // the exact last moment.
    run.AdvanceSeconds(SoundBank::Get(Sound::Star)->Length() + 0.05);
    EXPECT_FALSE(effects->IsPlaying());
}

TEST_F(Sources, ANewEffectCutsOffTheOnePlaying) {
    effects->SetClip(SoundBank::Get(Sound::Fail));
    effects->Play();
    // The voice is noted before the second Play, since back() will then describe the new sound.
    int first = recorder->Played().back().voice;
    effects->SetClip(SoundBank::Get(Sound::Tap));
    effects->Play();
    EXPECT_FALSE(recorder->IsPlaying(first));
    EXPECT_TRUE(effects->IsPlaying());
    EXPECT_EQ(recorder->Played().back().clip, "Tap");
}

TEST_F(Sources, MuteSilencesWithoutStoppingAndLoopsGoOn) {
    auto* music = SceneObject::Create("Music")->AddBehaviour<AudioSource>();
    music->SetClip(SoundBank::Get(Sound::Music));
    music->SetLoop(true);
    music->Play();
    int voice = recorder->Played().back().voice;
    music->SetMute(true);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(recorder->VolumeOf(voice), 0.f);
    // Running one second past the clip's length shows two things: the loop carried on, and the
    // mute did not end it.
    run.AdvanceSeconds(SoundBank::Get(Sound::Music)->Length() + 1);
    EXPECT_TRUE(music->IsPlaying());
    music->SetMute(false);
    EXPECT_EQ(recorder->VolumeOf(voice), 1.f);

    // Muting before playing starts the clip silent; one-shots follow the mute and outlive Stop.
    effects->SetMute(true);
    // One-shots have voices of their own: they take the source's mute when they start, and Stop
    // ends the source's main clip without touching them. Deactivating the owner ends both kinds.
    effects->PlayOneShot(SoundBank::Get(Sound::ButtonClick));
    int shot = recorder->Played().back().voice;
    EXPECT_EQ(recorder->Played().back().volume, 0.f);
    effects->Stop();
    EXPECT_TRUE(recorder->IsPlaying(shot));
    effects->Owner()->SetActive(false);  // a disabled source falls silent
    EXPECT_FALSE(recorder->IsPlaying(shot));
    music->Owner()->SetActive(false);
    EXPECT_FALSE(recorder->IsPlaying(voice));
}

TEST_F(Sources, MusicStartedBeforeTheDeviceOpenedGoesOnOnIt) {
    auto* music = SceneObject::Create("Music")->AddBehaviour<AudioSource>();
    music->SetClip(SoundBank::Get(Sound::Music));
    music->SetLoop(true);
    music->Play();
    effects->SetClip(SoundBank::Get(Sound::Tap));
    effects->Play();
    AudioSystem::Get().SetBackend(std::make_unique<NullAudioBackend>());
    // After the swap the fixture's recorder pointer no longer stands for the current backend, so
    // the new one is fetched. The looping music is started again on it, while the tap, though
    // still sounding, is dropped.
    NullAudioBackend* device = AudioSystem::Get().Recorder();
    ASSERT_EQ(device->Played().size(), 1u);  // the short effect is not played again
    EXPECT_EQ(device->Played()[0].clip, "Music");
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(Sources, FramesGoOnWhileTheDeviceOpensOnAWorkerAndMusicMovesToItWhenReady) {
    auto* music = SceneObject::Create("Music")->AddBehaviour<AudioSource>();
    music->SetClip(SoundBank::Get(Sound::Music));
    music->SetLoop(true);
    music->Play();
    std::promise<void> release;
    // The future is shared so that the opener can hold its own copy and remain copyable; a plain
    // future would make the lambda move-only.
    std::shared_future<void> released = release.get_future().share();
    NullAudioBackend* device = nullptr;
    AudioSystem::Get().OpenDevice([released, &device](std::string&) -> std::unique_ptr<AudioBackend> {
        released.wait();  // a device that takes its time to answer
        auto backend = std::make_unique<NullAudioBackend>();
        // Written inside the opener and read by the test after the backend has changed, when the
        // opener has finished.
        device = backend.get();
        return backend;
    });
    run.Step(5);  // not held up by the device
    EXPECT_EQ(AudioSystem::Get().Recorder(), recorder);
    release.set_value();
    // The swap shows up during a frame, so the loop keeps stepping. The sleep gives the worker
    // real time, and the limit of 200 frames turns a device that never arrives into a failed
    // assertion, not a hang.
    for (int frame = 0; frame < 200 && AudioSystem::Get().Recorder() == recorder; ++frame) {
        run.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(AudioSystem::Get().Recorder(), device);
    ASSERT_EQ(device->Played().size(), 1u);
    EXPECT_EQ(device->Played()[0].clip, "Music");
    effects->SetClip(SoundBank::Get(Sound::Tap));
    effects->Play();
    EXPECT_EQ(device->Played().back().clip, "Tap");
}

TEST_F(Sources, NoDeviceKeepsTheNullTwinAndSaysWhyOnce) {
    AudioSystem::Get().OpenDevice([](std::string& why) -> std::unique_ptr<AudioBackend> {
        // The opener explains itself through this string, which ends the logged line. Two more
        // frames run before counting, so a message repeated per frame would be caught.
        why = "no card";
        return nullptr;
    });
    AudioSystem::Get().FinishOpening();
    run.Step(2);
    EXPECT_EQ(AudioSystem::Get().Recorder(), recorder);
    EXPECT_EQ(run.Logs().Count("[Audio] No sound device, sounds are not played: no card"), 1);
}

TEST(SoundBank, EveryClipIsShortAudibleAndWithinRange) {
    struct Case {
        Sound sound;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {{Sound::Tap, 0.05f, 0.3f},         {Sound::Fail, 0.2f, 1.f},
                          {Sound::Star, 0.1f, 0.6f},         {Sound::ColorChange, 0.1f, 0.6f},
                          {Sound::ButtonClick, 0.02f, 0.2f}, {Sound::Music, 8.f, 40.f}};
    for (const Case& c : cases) {
        ClipPtr clip = SoundBank::Get(c.sound);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip, SoundBank::Get(c.sound)) << clip->Name();  // made once
        EXPECT_GE(clip->Length(), c.minSeconds) << clip->Name();
        EXPECT_LE(clip->Length(), c.maxSeconds) << clip->Name();
        double energy = 0;
        int peak = 0;
        for (int16_t s : clip->Samples()) {
            // Summed as double because squares of 16-bit samples reach about 1.07e9, and a few of
            // them would overflow a 32-bit integer.
            energy += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        // Root mean square of the samples: it rejects clips that are silent or nearly so, which a
        // peak check would miss if a single sample were loud.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->Samples().size())), 500) << clip->Name();
        EXPECT_LT(peak, 32767) << clip->Name();  // no clipping
    }
    // The music's end meets its start: no click at the loop point.
    const auto& music = SoundBank::Get(Sound::Music)->Samples();
    // A jump of 2500 is about 8 percent of full scale.
    EXPECT_LT(std::abs(music.back() - music.front()), 2500);
}

TEST(SoundBank, SilentClipsKeepTheNamesAndLengthsOfTheSynthesisedOnes) {
    for (Sound sound : {Sound::Tap, Sound::Fail, Sound::Star, Sound::ColorChange, Sound::ButtonClick, Sound::Music}) {
        // Make builds a new clip on each call, where Get would hand back the cached one and ignore
        // the silent switch.
        ClipPtr heard = SoundBank::Make(sound);
        SoundBank::SetSilent(true);
        ClipPtr silent = SoundBank::Make(sound);
        // The switch is shared by the whole bank, so it is turned off before any check runs and
        // cannot leak into later sounds or tests.
        SoundBank::SetSilent(false);
        EXPECT_EQ(silent->Name(), heard->Name());
        EXPECT_EQ(silent->Samples().size(), heard->Samples().size()) << heard->Name();
        EXPECT_TRUE(std::all_of(silent->Samples().begin(), silent->Samples().end(), [](int16_t s) { return s == 0; }));
        EXPECT_FALSE(std::all_of(heard->Samples().begin(), heard->Samples().end(), [](int16_t s) { return s == 0; }));
    }
}

namespace {

// Sounds made ahead on a worker are the clips Get hands out, the same as those made at once.
TEST(SoundBankAhead, GetWaitsForTheClipMadeAheadAndKeepsIt) {
    using audio::Sound;
    using audio::SoundBank;
    SoundBank::MakeAhead({Sound::Music, Sound::Tap});
    const audio::ClipPtr music = SoundBank::Get(Sound::Music);
    ASSERT_TRUE(music);
    EXPECT_EQ(music, SoundBank::Get(Sound::Music));
    // Compares contents, not pointers: Make returns a separate clip, so equal samples also show
    // that synthesis gives the same result on each run.
    EXPECT_EQ(music->Samples(), SoundBank::Make(Sound::Music)->Samples());
    EXPECT_EQ(SoundBank::Get(Sound::Tap)->Name(), "Tap");
    SoundBank::MakeAhead({Sound::Music});  // made already: nothing to do
    EXPECT_EQ(music, SoundBank::Get(Sound::Music));
}

}  // namespace
