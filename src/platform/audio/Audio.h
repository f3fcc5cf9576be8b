#pragma once
// Sound: clips of samples, audio sources that play them (from the start, looped, as one-shots,
// muted or not), and the back end that mixes them: SDL_mixer on a sound device, or a null twin
// for headless runs that plays nothing and records what was asked of it.
//
//   audio::Audio::OpenInBackground();           // real sound once a device opens
//   source->SetClip(audio::SoundBank::Get(audio::Sound::Tap));
//   source->Play();

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/World.h"

namespace audio {

class AudioClip {
public:
    static constexpr int SampleRate = 44100;
    AudioClip(std::string name, std::vector<int16_t> samples) : name_(std::move(name)), samples_(std::move(samples)) {}
    const std::string& Name() const { return name_; }
    // Mono samples at SampleRate.
    const std::vector<int16_t>& Samples() const { return samples_; }
    float Length() const { return static_cast<float>(samples_.size()) / SampleRate; }

private:
    std::string name_;
    std::vector<int16_t> samples_;
};
using ClipPtr = std::shared_ptr<const AudioClip>;

// A voice is one clip playing; ids are never reused.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int Play(const ClipPtr& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
};

// What the null twin was asked to play.
struct PlayRecord {
    std::string clip;
    bool loop = false;
    float volume = 1;
    double time = 0;  // unscaled seconds since start
    int voice = 0;
};

class NullAudioBackend final : public AudioBackend {
public:
    int Play(const ClipPtr& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    const std::vector<PlayRecord>& Played() const { return played_; }
    // The volume a voice plays at now (0 when muted or stopped).
    float VolumeOf(int voice) const;

private:
    struct Voice {
        int id;
        double start, length;
        bool loop;
        float volume;
    };
    const Voice* Find(int voice) const;

    std::vector<PlayRecord> played_;
    std::vector<Voice> voices_;
    int nextVoice_ = 1;
};

class AudioSystem final : public engine::EngineSystem {
public:
    // Opens a sound device; null and a reason when there is none. Runs on a worker thread.
    using DeviceOpener = std::function<std::unique_ptr<AudioBackend>(std::string& why)>;

    AudioSystem();
    ~AudioSystem() override;
    static AudioSystem& Get() { return engine::World::Current().GetSystem<AudioSystem>(); }

    // Runs `open` on a worker thread; the first frame after it returns a device switches to it
    // (or logs why there is none). Frames go on meanwhile with the back end in use.
    void OpenDevice(DeviceOpener open);
    // Waits for a device being opened and switches to it now.
    void FinishOpening();
    void Input() override;

    AudioBackend& Backend() { return *backend_; }
    // Looping clips that play go on on the new back end (music started before the device opened).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    void AddSource(class AudioSource* source) { sources_.push_back(source); }
    void RemoveSource(AudioSource* source) { std::erase(sources_, source); }
    // The null twin when no device is open, else null.
    NullAudioBackend* Recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

private:
    struct Opened {
        std::unique_ptr<AudioBackend> device;
        std::string why;
    };
    void TakeOpened();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::future<Opened> opening_;  // waited for when destroyed
};

class Audio {
public:
    // Opens the sound device for the current world; keeps the null twin (and logs why) when
    // there is none. True when real sound plays. Without a device this can take a tenth of a
    // second: windowed runs use OpenInBackground.
    static bool Open();
    // Opens the sound device on a worker thread; sounds play on it from the frame after it is
    // ready (music that already plays carries over).
    static void OpenInBackground();
};

class AudioSource : public engine::Behaviour {
public:
    ClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    const ClipPtr& Clip() const { return clip; }
    void SetClip(ClipPtr c) { clip = std::move(c); }
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    bool Mute() const { return mute_; }
    void SetMute(bool value);
    float Volume() const { return volume; }
    void SetVolume(float value);

    // Plays the clip from the start, cutting off what this source played before.
    void Play();
    void Stop();
    // Plays a clip over whatever plays; Stop does not cut it off, mute does silence it.
    void PlayOneShot(const ClipPtr& shot, float volumeScale = 1);
    bool IsPlaying() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    float Effective(float scale = 1) const { return mute_ ? 0.f : volume * scale; }

    int voice_ = 0;
    std::vector<std::pair<int, float>> oneShots_;  // voice, volume scale
    bool mute_ = false;
};

}  // namespace audio
