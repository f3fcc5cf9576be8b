#pragma once
// Plays a copy of a particle effect at an object's position, under this behaviour's object (so
// copies go with the scene). With a ball to follow, the particles take the ball's colour at that
// moment. The effects draw their own random numbers, never the game's.

#include <cstdint>
#include <vector>

#include "gameplay/ball/PlayerView.h"
#include "platform/engine/Behaviour.h"

namespace gameplay {

class BurstSpawner : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> effect;  // a template with a particle system on its root
    engine::Ref<engine::SceneObject> anchor;  // where copies appear
    engine::Ref<PlayerView> playerView;       // optional: tint by the ball's colour
    std::vector<engine::Color> colorOf;       // by SingleColor value

    void Spawn();

private:
    uint32_t spawned_ = 0;
};

}  // namespace gameplay
