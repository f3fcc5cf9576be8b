#pragma once
// The player's token type for this run (not saved), with the channel raised once the companion
// bridge has tried to read the identity.

#include "platform/engine/Assets.h"
#include "state/TokenType.h"
#include "toolbox/events/GameEvent.h"

namespace rewards {

class PlayerTokenData : public engine::DataAsset {
public:
    TokenType playerTokenType = TokenType::organic;
    Norra::Toolbox::GameEvent* onSetPlayerTokenType = nullptr;

    TokenType PlayerTokenType() const { return playerTokenType; }
    // Stores the value and logs "Set playerTokenType :<name>"; raises nothing.
    void SetPlayerTokenType(TokenType value);
    void OnSetPlayerTokenType();
};

}  // namespace rewards
