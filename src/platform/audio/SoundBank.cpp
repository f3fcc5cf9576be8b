#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <vector>
#include <random>

namespace audio {

namespace {

constexpr double kRate = AudioClip::SampleRate;
std::atomic<bool> silent{false};
constexpr double kTau = 6.283185307179586;

// A mix buffer in floats, written by adding voices, turned into samples at the end. A silent
// mix only knows its length.
class Mix {
public:
    explicit Mix(double seconds) : silent_(silent), size_(static_cast<size_t>(seconds * kRate)) {
        if (!silent_) samples_.assign(size_, 0.f);
    }
    size_t Size() const { return size_; }
    bool Silent() const { return silent_; }
    float& operator[](size_t i) { return samples_[i]; }

    // A tone from `start` for `length` seconds; `freq` may glide to `toFreq`; decays with
    // `decay` per second after a short attack. `shape` 0 sine, 1 triangle, 2 soft square.
    void Tone(double start, double length, double freq, double toFreq, double gain, double decay, int shape = 0) {
        if (silent_) return;
        size_t from = static_cast<size_t>(start * kRate);
        size_t count = std::min(static_cast<size_t>(length * kRate), samples_.size() - std::min(from, samples_.size()));
        double phase = 0;  // in turns
        double step = freq / kRate, stepChange = (toFreq - freq) / kRate / (length * kRate);
        double env = gain, fall = std::exp(-decay / kRate);
        const size_t attack = static_cast<size_t>(0.004 * kRate), release = static_cast<size_t>(0.01 * kRate);
        const float* sine = SineTable();
        for (size_t i = 0; i < count; ++i) {
            phase += step;
            step += stepChange;
            if (phase >= 1) phase -= 1;
            double edge = 1;
            if (i < attack) edge = static_cast<double>(i) / static_cast<double>(attack);
            else if (count - i < release) edge = static_cast<double>(count - i) / static_cast<double>(release);
            samples_[from + i] += static_cast<float>(env * edge * Wave(sine, phase, shape));
            env *= fall;
        }
    }

    void Noise(double start, double length, double gain, double decay, uint32_t seed) {
        if (silent_) return;
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> n(-1.f, 1.f);
        size_t from = static_cast<size_t>(start * kRate);
        size_t count = static_cast<size_t>(length * kRate);
        float low = 0;
        for (size_t i = 0; i < count && from + i < samples_.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            low += 0.25f * (n(rng) - low);  // a softer, lower hiss
            samples_[from + i] += static_cast<float>(gain * std::exp(-decay * t) * std::min(1.0, (length - t) / 0.01)) * low;
        }
    }

    ClipPtr Finish(const char* name) const {
        std::vector<int16_t> out(size_);
        if (silent_) return std::make_shared<AudioClip>(name, std::move(out));
        // A soft limit (close to tanh) keeps loud mixes from clipping.
        for (size_t i = 0; i < out.size(); ++i) {
            float x = std::clamp(samples_[i], -3.f, 3.f);
            out[i] = static_cast<int16_t>(x * (27 + x * x) / (27 + 9 * x * x) * 30000.f);
        }
        return std::make_shared<AudioClip>(name, std::move(out));
    }

    // Built before anything that outlives it at exit (the worker of SoundBank::MakeAhead).
    static const float* SineTable() {
        static const std::vector<float> table = [] {
            std::vector<float> t(4097);
            for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>(std::sin(kTau * static_cast<double>(i) / 4096));
            return t;
        }();
        return table.data();
    }

private:
    // One period of a wave at `phase` turns (0 to 1).
    static double Wave(const float* sine, double phase, int shape) {
        if (shape == 1) return 1 - 4 * std::fabs(phase - 0.5);  // triangle, from -1 to 1
        double s = sine[static_cast<size_t>(phase * 4096)];
        if (shape == 2) return std::clamp(3 * s, -1.0, 1.0) * 0.9;
        return s;
    }
    bool silent_;
    size_t size_;
    std::vector<float> samples_;
};

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

ClipPtr MakeTap() {
    Mix m(0.11);
    m.Tone(0, 0.11, 520, 900, 0.5, 28);
    m.Tone(0, 0.05, 1040, 1500, 0.12, 60);
    return m.Finish("Tap");
}

ClipPtr MakeClick() {
    Mix m(0.05);
    m.Tone(0, 0.05, 1500, 1100, 0.35, 90, 2);
    m.Noise(0, 0.02, 0.2, 200, 7);
    return m.Finish("ButtonClick");
}

ClipPtr MakeStar() {
    Mix m(0.4);
    m.Tone(0, 0.18, Note(19), Note(19), 0.35, 14);      // E6
    m.Tone(0, 0.18, Note(31), Note(31), 0.08, 20);
    m.Tone(0.08, 0.32, Note(26), Note(26), 0.35, 10);   // B6
    m.Tone(0.08, 0.32, Note(38), Note(38), 0.07, 16);
    return m.Finish("Star");
}

ClipPtr MakeColorChange() {
    Mix m(0.36);
    const int steps[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) m.Tone(0.06 * i, 0.16, Note(steps[i]), Note(steps[i]) * 1.01, 0.22, 12, 1);
    return m.Finish("ColorChange");
}

ClipPtr MakeFail() {
    Mix m(0.6);
    m.Tone(0, 0.55, 240, 70, 0.6, 5, 2);
    m.Noise(0, 0.35, 0.5, 9, 11);
    return m.Finish("Fail");
}

// Eight bars of four beats at 112 beats a minute over A minor, F, C and G, each for two bars:
// a bass, a soft pad and a plucked arpeggio. Notes that ring over the end wrap to the start,
// so the loop has no seam.
ClipPtr MakeMusic() {
    constexpr double beat = 60.0 / 112.0;
    constexpr int bars = 8;
    Mix m(beat * 4 * bars);
    const std::array<std::array<int, 3>, 4> chords = {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}};  // Am F C G from A4
    Mix ring(beat * 4 * bars + 1.0);
    for (int bar = 0; bar < bars; ++bar) {
        const auto& chord = chords[static_cast<size_t>(bar / 2)];
        double barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) ring.Tone(barStart + b * beat, beat * 0.95, Note(chord[0] - 24), Note(chord[0] - 24), 0.28, 2.5);
        for (int note : chord) ring.Tone(barStart, beat * 4, Note(note - 12), Note(note - 12), 0.05, 0.3, 1);
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int s = 0; s < 8; ++s) {
            int note = chord[static_cast<size_t>(pattern[s])] + (s % 4 == 3 ? 12 : 0);
            ring.Tone(barStart + s * beat / 2, beat * 1.2, Note(note), Note(note), 0.11, 5);
        }
    }
    if (!m.Silent() && !ring.Silent())
        for (size_t i = 0; i < ring.Size(); ++i) m[i % m.Size()] += ring[i];
    return m.Finish("Music");
}

}  // namespace

namespace {
constexpr size_t kSounds = static_cast<size_t>(Sound::Music) + 1;

// Each sound's clip, or the clip being made ahead of need on a worker.
struct Bank {
    std::mutex mutex;
    std::array<ClipPtr, kSounds> clips;
    std::array<std::shared_future<ClipPtr>, kSounds> making;
    std::vector<std::thread> workers;  // joined at exit

    ~Bank() {
        for (auto& worker : workers) worker.join();
    }
};

Bank& TheBank() {
    Mix::SineTable();  // so that it is destroyed after the bank, whose workers read it
    static Bank bank;
    return bank;
}
}  // namespace

ClipPtr SoundBank::Get(Sound sound) {
    const size_t i = static_cast<size_t>(sound);
    Bank& bank = TheBank();
    std::shared_future<ClipPtr> making;
    {
        std::lock_guard lock(bank.mutex);
        if (bank.clips[i]) return bank.clips[i];
        making = bank.making[i];
    }
    ClipPtr clip = making.valid() ? making.get() : Make(sound);
    std::lock_guard lock(bank.mutex);
    if (!bank.clips[i]) bank.clips[i] = clip;
    return bank.clips[i];
}

void SoundBank::MakeAhead(std::initializer_list<Sound> sounds) {
    std::vector<Sound> todo;
    std::vector<std::promise<ClipPtr>> promises;
    Bank& bank = TheBank();
    std::lock_guard lock(bank.mutex);
    for (Sound sound : sounds) {
        const size_t i = static_cast<size_t>(sound);
        if (bank.clips[i] || bank.making[i].valid()) continue;
        promises.emplace_back();
        bank.making[i] = promises.back().get_future().share();
        todo.push_back(sound);
    }
    if (todo.empty()) return;
    bank.workers.emplace_back([todo, promises = std::move(promises)]() mutable {
        for (size_t k = 0; k < todo.size(); ++k) {
            try {
                promises[k].set_value(Make(todo[k]));
            } catch (...) {
                promises[k].set_exception(std::current_exception());
            }
        }
    });
}

ClipPtr SoundBank::Make(Sound sound) {
    switch (sound) {
        case Sound::Tap: return MakeTap();
        case Sound::Fail: return MakeFail();
        case Sound::Star: return MakeStar();
        case Sound::ColorChange: return MakeColorChange();
        case Sound::ButtonClick: return MakeClick();
        case Sound::Music: return MakeMusic();
    }
    return nullptr;
}

void SoundBank::SetSilent(bool value) { silent = value; }

}  // namespace audio
