#pragma once
// The attribution tokens of the game: library event name → six-character token issued by the
// attribution service (empty for a name without a token).

#include <map>
#include <optional>
#include <string>

#include "platform/engine/Assets.h"

namespace analytics {

class AdjustEventHandler : public engine::DataAsset {
public:
    // Throws std::invalid_argument when the key is present already.
    void AddZubAdjustEvent(const std::string& key, const std::string& token);
    // The token, logged as "[GetAdjustEventTokenByKey] Key: <key>,Token: <token>"; nothing (and
    // no line) for a name not in the table.
    std::optional<std::string> GetAdjustEventTokenByKey(const std::string& key) const;
    void ResetEventList() { _adjustEvents.clear(); }
    size_t Count() const { return _adjustEvents.size(); }

private:
    std::map<std::string, std::string, std::less<>> _adjustEvents;
};

}  // namespace analytics
