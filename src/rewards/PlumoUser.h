#pragma once
// The player's companion identity, kept in its saved file: every property write saves at once.

#include <optional>
#include <string>

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"
#include "state/TokenType.h"

namespace rewards {

struct PlumoUserData {
    std::optional<std::string> userId;
    std::optional<std::string> deviceId;
    std::optional<std::string> countryCode;
    bool isCheatDetected = false;
    std::optional<std::string> userTokenType;
    CHROMA_RECORD(PlumoUserData, userId, deviceId, countryCode, isCheatDetected, userTokenType)

    // userTokenType read as a member name (case-sensitive); organic when absent or no name.
    TokenType GetTokenType() const;
};

class PlumoUser : public Norra::Toolbox::SavedObjectBaseSO<PlumoUserData> {
public:
    const std::optional<std::string>& UserId() const { return SavedData().userId; }
    void SetUserId(std::optional<std::string> value);
    const std::optional<std::string>& DeviceId() const { return SavedData().deviceId; }
    void SetDeviceId(std::optional<std::string> value);
    const std::optional<std::string>& CountryCode() const { return SavedData().countryCode; }
    void SetCountryCode(std::optional<std::string> value);
    bool IsCheatDetected() const { return SavedData().isCheatDetected; }
    void SetIsCheatDetected(bool value);
    TokenType UserTokenType() const { return SavedData().GetTokenType(); }
    // Saved as the member's name.
    void SetUserTokenType(TokenType value);
};

// Absent or empty.
inline bool IsNullOrEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace rewards
