#pragma once
// A particle effect: bursts of particles thrown from its position that fly, slow down, fall,
// shrink and fade over their lifetime. It plays once (or loops), and can remove its object
// when the last particle is gone. Its random draws are its own, so effects never change the
// game's random sequence.

#include <cstdint>
#include <random>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace render {

struct MinMax {
    float min = 0, max = 0;
};

class ParticleSystem : public Renderer {
public:
    enum class StopAction { None, Disable, Destroy };

    // Settings.
    float duration = 1;              // seconds of one play
    bool loop = false;
    bool playOnAwake = true;
    int burstCount = 30;             // particles thrown when a play starts
    float emissionRate = 0;          // further particles per second during the play
    MinMax startLifetime{0.5f, 1.0f};
    MinMax startSpeed{2, 6};         // units per second
    MinMax startSize{0.1f, 0.25f};   // diameter in units
    float endSizeFactor = 0.2f;      // size at the end of a life, relative to the start
    float spawnRadius = 0.1f;
    float gravity = 0;               // units per second squared, downwards
    float drag = 1.5f;               // share of speed lost per second
    std::vector<engine::Color> startColors{engine::Color::White()};  // each particle takes one
    float endAlpha = 0;
    StopAction stopAction = StopAction::None;
    uint32_t randomSeed = 1;
    SpritePtr sprite;                // null: a soft round dot

    void Play();
    void Stop();   // no new particles; the living ones finish
    void Clear();  // removes every particle now
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void Update() override;
    void Draw(DrawContext& context) override;
    // Advances the effect by `seconds` (Update does this with the frame's time).
    void Simulate(float seconds);

private:
    struct Particle {
        engine::Vector2 position, velocity;
        float age = 0, lifetime = 1, size = 0.1f;
        engine::Color color;
    };
    float Pick(MinMax range);
    void Emit(int count);
    void Finish();

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool playing_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
};

// The soft round dot particles are drawn with.
const SpritePtr& SoftDotSprite();

}  // namespace render
