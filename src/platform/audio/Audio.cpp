/*
 * Plays clips for audio sources through an exchangeable back end. AudioSystem starts with the null
 * twin, opens a device on a worker thread and swaps it in from Input or FinishOpening, both of
 * which go through TakeOpened and SetBackend. Sources hold only voice ids, which mean something
 * only to the back end that issued them. Voice 0 means nothing is playing, so both back ends count
 * from 1.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>

#include "platform/engine/DynamicLibrary.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace audio {

// --- The null twin ---------------------------------------------------------------------------

int NullAudioBackend::Play(const ClipPtr& clip, float volume, bool loop) {
    double now = engine::Time::UnscaledTime();
    // Drops voices whose time is over, so the list holds only live ones; played_ keeps the full
    // record.
    std::erase_if(voices_, [now](const Voice& v) { return !v.loop && now >= v.start + v.length; });
    int id = nextVoice_++;
    // A null clip still gets an id, but with length 0 it is over at once unless it loops.
    voices_.push_back({id, now, clip ? clip->Length() : 0.0, loop, volume});
    played_.push_back({clip ? clip->Name() : std::string(), loop, volume, now, id});
    return id;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(int voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

void NullAudioBackend::Stop(int voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::SetVolume(int voice, float volume) {
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = volume;
}

// Nothing really plays, so the end of a voice is worked out from the unscaled clock: a 2 s clip
// started at 10 is over at 12.
bool NullAudioBackend::IsPlaying(int voice) const {
    const Voice* v = Find(voice);
    return v && (v->loop || engine::Time::UnscaledTime() < v->start + v->length);
}

float NullAudioBackend::VolumeOf(int voice) const {
    const Voice* v = Find(voice);
    return v && IsPlaying(voice) ? v->volume : 0.f;
}

// --- SDL_mixer -------------------------------------------------------------------------------

namespace {

// SDL_mixer and the codec libraries it pulls in are mapped when a sound device is opened, not at
// start: a run without sound (headless, tests) never loads them.
#define CHROMA_MIXER_CALLS(X) \
    X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(QuerySpec) X(HaltChannel) X(FreeChunk) X(QuickLoad_RAW) \
    X(PlayChannel) X(Volume) X(Playing) X(GetChunk)

struct MixerCalls {
#define CHROMA_MIXER_MEMBER(name) decltype(&Mix_##name) name = nullptr;
    // Makes one pointer per listed call, typed by decltype from the SDL_mixer header. decltype
    // does not evaluate its operand, so this creates no link dependency on the library.
    CHROMA_MIXER_CALLS(CHROMA_MIXER_MEMBER)
#undef CHROMA_MIXER_MEMBER
};

// The calls, or nothing (with the reason) when the library cannot be loaded. Any thread.
const MixerCalls* LoadMixer(std::string& why) {
    static MixerCalls calls;
    static std::string failure;
#define CHROMA_MIXER_ENTRY(name) {"Mix_" #name, reinterpret_cast<void**>(&calls.name)},
    // A static initialiser runs once even when threads race for it. A failed load is therefore not
    // tried again, and later callers get the same reason.
    static const bool loaded =
        engine::DynamicLibrary::Load("libSDL2_mixer-2.0.so.0", {CHROMA_MIXER_CALLS(CHROMA_MIXER_ENTRY)}, failure);
#undef CHROMA_MIXER_ENTRY
    if (!loaded) why = failure;
    return loaded ? &calls : nullptr;
}

const MixerCalls* mix = nullptr;  // set by the first device that opens

class MixerBackend final : public AudioBackend {
public:
    static std::unique_ptr<MixerBackend> Open(std::string& why);
    ~MixerBackend() override;

    int Play(const ClipPtr& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

private:
    // `clip` keeps the AudioClip alive, so its address, the key in chunks_, cannot pass to another
    // clip. `bytes` owns the samples that `chunk` points into and must outlive it.
    struct Chunk {
        ClipPtr clip;
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        int channel;
        Mix_Chunk* chunk;
    };
    Mix_Chunk* ChunkFor(const ClipPtr& clip);
    // The mixer reuses channels, so a channel number alone does not identify a voice. The channel
    // must be playing and still hold this voice's chunk; Play handles the case of the same chunk
    // landing on the same channel.
    bool Owns(const Voice& v) const { return mix->Playing(v.channel) && mix->GetChunk(v.channel) == v.chunk; }

    SDL_AudioSpec deviceFormat_{};
    std::map<const AudioClip*, Chunk> chunks_;
    std::map<int, Voice> voices_;
    int nextVoice_ = 1;
};

// Each step that fails leaves its reason in `why` and undoes the steps before it, so the audio
// subsystem stays initialised only for a back end that is returned.
std::unique_ptr<MixerBackend> MixerBackend::Open(std::string& why) {
    mix = LoadMixer(why);
    if (!mix) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    if (mix->OpenAudio(AudioClip::SampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // At most 16 sounds play at once.
    mix->AllocateChannels(16);
    auto backend = std::unique_ptr<MixerBackend>(new MixerBackend());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may run in another format than the one asked for. ChunkFor needs the real one,
    // because QuickLoad_RAW takes the bytes as they are.
    mix->QuerySpec(&frequency, &format, &channels);
    backend->deviceFormat_.freq = frequency;
    backend->deviceFormat_.format = format;
    backend->deviceFormat_.channels = static_cast<Uint8>(channels);
    return backend;
}

// Channels are halted before their chunks are freed, and chunks are freed while the mixer is still
// open. The sample bytes go last, with the members.
MixerBackend::~MixerBackend() {
    mix->HaltChannel(-1);
    for (auto& [clip, c] : chunks_) mix->FreeChunk(c.chunk);
    mix->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerBackend::ChunkFor(const ClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    // Converts the mono clip to the device's format once.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, AudioClip::SampleRate, deviceFormat_.format, deviceFormat_.channels, deviceFormat_.freq) < 0) return nullptr;
    const auto& samples = clip->Samples();
    int bytes = static_cast<int>(samples.size() * sizeof(int16_t));
    Chunk c;
    c.clip = clip;
    // SDL converts in place, so the buffer must hold the largest size on the way. One second of
    // mono is 88200 bytes; 16-bit stereo at the same rate needs twice that.
    c.bytes.resize(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(c.bytes.data(), samples.data(), static_cast<size_t>(bytes));
    cvt.buf = c.bytes.data();
    cvt.len = bytes;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    c.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : bytes));
    c.chunk = mix->QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    // Moving the vector keeps its heap buffer, so the pointer given to QuickLoad_RAW stays valid.
    return chunks_.emplace(clip.get(), std::move(c)).first->second.chunk;
}

int MixerBackend::Play(const ClipPtr& clip, float volume, bool loop) {
    Mix_Chunk* chunk = clip ? ChunkFor(clip) : nullptr;
    if (!chunk) return 0;
    int channel = mix->PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: the sound is dropped
    // Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64.
    mix->Volume(channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    int id = nextVoice_++;
    // The mixer hands out only free channels, so an older voice on this one has ended. Were it
    // kept, replaying the same clip would make its id look alive again.
    std::erase_if(voices_, [channel](const auto& v) { return v.second.channel == channel; });
    voices_[id] = {channel, chunk};
    return id;
}

void MixerBackend::Stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (Owns(it->second)) mix->HaltChannel(it->second.channel);
    voices_.erase(it);
}

void MixerBackend::SetVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end() && Owns(it->second))
        mix->Volume(it->second.channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

bool MixerBackend::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && Owns(it->second);
}

}  // namespace

// --- System and sources ----------------------------------------------------------------------

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}
AudioSystem::~AudioSystem() {
    // Lets the worker finish first; a device it opened is dropped, not installed.
    if (opening_.valid()) opening_.wait();
}

void AudioSystem::OpenDevice(DeviceOpener open) {
    FinishOpening();  // one at a time
    // The async policy forces a real thread. A deferred task would never report ready to the poll
    // in Input.
    opening_ = std::async(std::launch::async, [open = std::move(open)] {
        Opened result;
        result.device = open(result.why);
        return result;
    });
}

void AudioSystem::Input() {
    // A wait of zero seconds only polls, so the frame is not held up.
    if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) TakeOpened();
}

void AudioSystem::FinishOpening() {
    if (opening_.valid()) TakeOpened();
}

void AudioSystem::TakeOpened() {
    // get() leaves the future invalid, so a result is taken once and Input goes quiet until the
    // next OpenDevice.
    Opened opened = opening_.get();
    if (!opened.device) {
        engine::Log::Warning("[Audio] No sound device, sounds are not played: " + opened.why);
        return;
    }
    SetBackend(std::move(opened.device));
}

// The looping sources are collected first, because IsPlaying asks the old back end. Then all ids
// are cleared: each back end counts from 1, so an old id could name another sound on the new one.
// Loops restart from their beginning; one-shots and clips that do not loop are not carried over.
void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    std::vector<AudioSource*> looping;
    for (AudioSource* s : sources_)
        if (s->loop && s->IsPlaying()) looping.push_back(s);
    for (AudioSource* s : sources_) {
        s->voice_ = 0;
        s->oneShots_.clear();
    }
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    for (AudioSource* s : looping) s->Play();
}

namespace {
std::unique_ptr<AudioBackend> OpenMixer(std::string& why) { return MixerBackend::Open(why); }
}  // namespace

bool Audio::Open() {
    AudioSystem& system = AudioSystem::Get();
    system.OpenDevice(OpenMixer);
    system.FinishOpening();
    // Without a recorder the back end in use is a real device.
    return system.Recorder() == nullptr;
}

void Audio::OpenInBackground() { AudioSystem::Get().OpenDevice(OpenMixer); }

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnEnable() { AudioSystem::Get().AddSource(this); }

void AudioSource::OnDisable() {
    AudioSystem::Get().RemoveSource(this);
    Stop();
    auto& backend = AudioSystem::Get().Backend();
    // Stop leaves one-shots alone, so they are ended here.
    for (auto& [voice, scale] : oneShots_) backend.Stop(voice);
    oneShots_.clear();
}

void AudioSource::Play() {
    auto& backend = AudioSystem::Get().Backend();
    if (voice_) backend.Stop(voice_);
    // A muted source still starts its voice, at volume 0, so unmuting brings it in partway
    // through.
    voice_ = clip ? backend.Play(clip, Effective(), loop) : 0;
}

void AudioSource::Stop() {
    if (voice_) AudioSystem::Get().Backend().Stop(voice_);
    voice_ = 0;
}

void AudioSource::PlayOneShot(const ClipPtr& shot, float volumeScale) {
    if (!shot) return;
    auto& backend = AudioSystem::Get().Backend();
    // Forgets finished one-shots, so the list does not grow with each shot.
    std::erase_if(oneShots_, [&](const auto& v) { return !backend.IsPlaying(v.first); });
    int voice = backend.Play(shot, Effective(volumeScale), false);
    // The scale is kept so that later volume changes can apply it again: volume 0.5 with scale 0.6
    // gives 0.3.
    if (voice) oneShots_.emplace_back(voice, volumeScale);
}

bool AudioSource::IsPlaying() const { return voice_ && AudioSystem::Get().Backend().IsPlaying(voice_); }

void AudioSource::SetMute(bool value) {
    mute_ = value;
    auto& backend = AudioSystem::Get().Backend();
    if (voice_) backend.SetVolume(voice_, Effective());
    for (auto& [voice, scale] : oneShots_) backend.SetVolume(voice, Effective(scale));
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.f, 1.f);
    // SetMute with the unchanged flag pushes the new volume to every voice of this source. Writing
    // the public field directly does not reach voices already playing.
    SetMute(mute_);
}

}  // namespace audio
