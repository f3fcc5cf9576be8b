#include "gameplay/score/ParticleController.h"

#include "platform/render/ParticleSystem.h"

namespace gameplay {

void ParticleController::SpawnFailExplosionParticle() {
    if (!failExplosionParticle || !player) return;
    engine::SceneObject* copy = engine::Instantiate(failExplosionParticle.Get(), nullptr, player->transform().Position());
    if (!copy) return;
    if (auto* effect = copy->GetBehaviour<render::ParticleSystem>(); effect && !effect->IsPlaying()) effect->Play();
}

}  // namespace gameplay
