#pragma once
// A star pick-up: raises its channel when collected, then hides itself.

#include "gameplay/field/Collectible.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/GameEvent.h"

namespace gameplay {

class Star : public engine::Behaviour, public ICollectible {
public:
    NonOwning<Norra::Toolbox::GameEvent*> onStarCollected = nullptr;

    void Collect() override;
};

}  // namespace gameplay
