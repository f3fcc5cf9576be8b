/*
 * Reads the token type at the moment of the call, so playerTokenData must be updated before.
 */
#include "rewards/PlumoUserPropertyEventSender.h"

#include <string>

#include "analytics/EventSender.h"

namespace rewards {

void PlumoUserPropertyEventSender::OnUserTypeChange() {
    analytics::EventSender::SetUserProperty("user_type", std::string(TokenTypeName(playerTokenData->PlayerTokenType())));
}

}  // namespace rewards
