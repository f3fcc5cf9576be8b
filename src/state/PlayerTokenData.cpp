/*
 * Holds the token type; setting it and announcing it are separate calls, so a caller stores the
 * value before raising the channel.
 */
#include "state/PlayerTokenData.h"

#include "platform/engine/Log.h"

namespace rewards {

void PlayerTokenData::SetPlayerTokenType(TokenType value) {
    playerTokenType = value;
    engine::Log::Info("Set playerTokenType :" + std::string(TokenTypeName(value)));
}

void PlayerTokenData::OnSetPlayerTokenType() {
    if (onSetPlayerTokenType) onSetPlayerTokenType->Invoke();
}

}  // namespace rewards
