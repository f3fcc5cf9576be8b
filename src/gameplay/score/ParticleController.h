#pragma once
// Shows the explosion of a lost ball: a new copy of the effect at the ball's position, under this
// behaviour's object.

#include "platform/engine/Behaviour.h"

namespace gameplay {

class ParticleController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> failExplosionParticle;
    engine::Ref<engine::SceneObject> player;

    void SpawnFailExplosionParticle();
};

}  // namespace gameplay
