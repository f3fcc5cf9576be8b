#pragma once
// Publishes the player's token type as the analytics user property "user_type".

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "state/PlayerTokenData.h"

namespace rewards {

class PlumoUserPropertyEventSender : public engine::Behaviour {
public:
    NonOwning<PlayerTokenData*> playerTokenData = nullptr;

    // "organic" or "play_to_earn"; called by a scene listener.
    void OnUserTypeChange();
};

}  // namespace rewards
