#pragma once
// Publishes the player's token type as the analytics user property "user_type".

#include "platform/engine/Behaviour.h"
#include "state/PlayerTokenData.h"

namespace rewards {

class PlumoUserPropertyEventSender : public engine::Behaviour {
public:
    PlayerTokenData* playerTokenData = nullptr;

    // "organic" or "play_to_earn"; called by a scene listener.
    void OnUserTypeChange();
};

}  // namespace rewards
