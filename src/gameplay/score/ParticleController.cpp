#include "gameplay/score/ParticleController.h"

#include "platform/render/ParticleSystem.h"

namespace gameplay {

void ParticleController::SpawnFailExplosionParticle() {
    if (!failExplosionParticle || !player) return;
    // Under this behaviour's object, so the copy lives and goes with the run's scene.
    engine::SceneObject* copy = engine::Instantiate(failExplosionParticle.Get(), Owner(), player->transform().Position());
    if (!copy) return;
    if (auto* effect = copy->GetBehaviour<render::ParticleSystem>(); effect && !effect->IsPlaying()) effect->Play();
}

}  // namespace gameplay
