#include "gameplay/feedback/BurstSpawner.h"

#include "platform/render/ParticleSystem.h"

namespace gameplay {

void BurstSpawner::Spawn() {
    if (!effect || !anchor) return;
    engine::SceneObject* copy = engine::Instantiate(effect.Get(), Owner(), anchor->transform().Position());
    if (!copy) return;
    auto* burst = copy->GetBehaviour<render::ParticleSystem>();
    if (!burst) return;
    // Each copy throws its particles its own way, from a seed of its own.
    burst->Clear();
    burst->randomSeed += ++spawned_;
    const auto color = playerView ? static_cast<size_t>(playerView->PlayerColor) : colorOf.size();
    if (color < colorOf.size()) burst->startColors = {colorOf[color]};
    burst->Play();
}

}  // namespace gameplay
