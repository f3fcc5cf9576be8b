/*
 * Each setter changes the saved record and then calls SaveManual, so a caller has no separate save
 * to make.
 */
#include "rewards/PlumoUser.h"

namespace rewards {

TokenType PlumoUserData::GetTokenType() const {
    if (!userTokenType) return TokenType::organic;
    // An unknown name in the file falls back to organic instead of failing.
    return TokenTypeFromName(*userTokenType).value_or(TokenType::organic);
}

void PlumoUser::SetUserId(std::optional<std::string> value) {
    SavedData().userId = std::move(value);
    SaveManual();
}

void PlumoUser::SetDeviceId(std::optional<std::string> value) {
    SavedData().deviceId = std::move(value);
    SaveManual();
}

void PlumoUser::SetCountryCode(std::optional<std::string> value) {
    SavedData().countryCode = std::move(value);
    SaveManual();
}

void PlumoUser::SetIsCheatDetected(bool value) {
    SavedData().isCheatDetected = value;
    SaveManual();
}

void PlumoUser::SetUserTokenType(TokenType value) {
    // Must be a name that TokenTypeFromName reads back.
    SavedData().userTokenType = std::string(TokenTypeName(value));
    SaveManual();
}

}  // namespace rewards
