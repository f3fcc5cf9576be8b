/*
 * Runs a particle effect on the CPU: Play seeds the generator and throws a burst, Update passes
 * frame time to Simulate, and Draw turns the living particles into sprites. Simulate emits first,
 * then moves and ages particles, then removes the expired ones, and applies the stop action once
 * nothing is playing or alive. Particles hold world positions, so they don't follow the object
 * after they are thrown.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Draw.h"
#include "platform/render/Painter.h"

namespace render {

using engine::Vector2;
namespace Mathf = engine::Mathf;

const SpritePtr& SoftDotSprite() {
    static const SpritePtr sprite = [] {
        auto texture = std::make_shared<Texture>(32, 32, "SoftDot");
        Painter painter(*texture);
        // Solid up to 7 pixels from the centre and clear from 15, so the fade ends inside the 32
        // pixel texture.
        painter.Glow(sdf::Circle({16, 16}, 11), engine::Color::White(), 8);
        return Sprite::Create(texture, 32);
    }();
    return sprite;
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Reseeding makes each play repeat the same draws. Particles still alive from an earlier play
    // are kept.
    rng_.seed(randomSeed);
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

float ParticleSystem::Pick(MinMax range) {
    return range.min + (range.max - range.min) * std::uniform_real_distribution<float>(0.f, 1.f)(rng_);
}

void ParticleSystem::Emit(int count) {
    Vector2 origin = transform().Position();
    for (int i = 0; i < count; ++i) {
        Particle p;
        float angle = Pick({0, 2 * Mathf::PI});
        Vector2 dir{std::cos(angle), std::sin(angle)};
        // The square root spreads particles evenly over the disc's area; a plain draw would crowd
        // the centre. Sharing dir with the velocity makes them fly outwards.
        p.position = origin + dir * (spawnRadius * std::sqrt(Pick({0, 1})));
        p.velocity = dir * Pick(startSpeed);
        // The floor keeps the division by lifetime in Draw valid.
        p.lifetime = std::max(0.01f, Pick(startLifetime));
        p.size = Pick(startSize);
        // Drawing below 1 keeps the index in range: with 3 colours the most is 2.9997, so index 2.
        p.color = startColors.empty() ? engine::Color::White()
                                      : startColors[static_cast<size_t>(Pick({0, 0.9999f}) * startColors.size())];
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() { Simulate(engine::Time::DeltaTime()); }

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    if (playing_) {
        time_ += seconds;
        // Carries fractions between steps: 10 per second at 0.05 s adds 0.5, so one particle
        // appears every second step.
        emitDebt_ += emissionRate * seconds;
        int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
        if (time_ >= duration) {
            if (loop) {
                // Keeps the overshoot so that loops don't drift; a step longer than several
                // durations still throws one burst.
                time_ = std::fmod(time_, std::max(duration, 1e-3f));
                Emit(burstCount);
            } else {
                playing_ = false;
            }
        }
    }
    // Stops at 0, so that a long step halts particles instead of reversing them.
    float keep = std::max(0.f, 1.f - drag * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = p.velocity * keep + Vector2{0, -gravity * seconds};
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!IsAlive()) Finish();
}

void ParticleSystem::Finish() {
    switch (stopAction) {
        case StopAction::Destroy: engine::Destroy(Owner()); break;
        case StopAction::Disable: Owner()->SetActive(false); break;
        case StopAction::None: break;
    }
}

void ParticleSystem::Draw(DrawContext& context) {
    const Sprite& dot = sprite ? *sprite : *SoftDotSprite();
    for (const Particle& p : particles_) {
        float t = p.age / p.lifetime;
        // Halved because size is a diameter and the quad extends both ways from the centre. Size
        // 0.2 with end factor 0.2 is 0.12 wide at half life, so 0.06 each way.
        float size = p.size * Mathf::LerpUnclamped(1.f, endSizeFactor, t) / 2;
        engine::Color c = p.color;
        c.a *= Mathf::LerpUnclamped(1.f, endAlpha, t);
        DrawSprite(context.list, dot, context.worldToTarget, p.position - Vector2{size, size},
                   p.position + Vector2{size, size}, Color32::From(c));
    }
}

}  // namespace render
