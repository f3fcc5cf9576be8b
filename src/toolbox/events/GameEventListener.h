#pragma once
// A behaviour that joins its responses to channels while it is enabled. A response joins only
// when it has at least one configured call; calls added by code alone never register it.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "toolbox/events/GameEvent.h"

namespace Norra::Toolbox {

class GameEventListener : public engine::Behaviour {
public:
    std::vector<GameEvent*> Events;
    GameResponse PreEventResponse;
    GameResponse Response;
    GameResponse PostEventResponse;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Norra::Toolbox
