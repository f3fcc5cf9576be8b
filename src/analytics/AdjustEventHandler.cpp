/*
 * Keeps the token table: adding refuses a duplicate key, and looking up tells an unknown key (no
 * value) from a known one whose token is empty.
 */
#include "analytics/AdjustEventHandler.h"

#include <stdexcept>

#include "platform/engine/Log.h"

namespace analytics {

void AdjustEventHandler::AddZubAdjustEvent(const std::string& key, const std::string& token) {
    // A refused key leaves the earlier token in place.
    if (!_adjustEvents.emplace(key, token).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
}

std::optional<std::string> AdjustEventHandler::GetAdjustEventTokenByKey(const std::string& key) const {
    auto it = _adjustEvents.find(key);
    if (it == _adjustEvents.end()) return std::nullopt;
    engine::Log::Info("[GetAdjustEventTokenByKey] Key: " + key + ",Token: " + it->second);
    return it->second;
}

}  // namespace analytics
