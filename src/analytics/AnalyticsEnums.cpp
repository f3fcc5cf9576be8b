/*
 * Builds the level event names from a key's position: index 0 gives level_begin_0001 and index 50
 * gives level_begin_0060.
 */
#include "analytics/AnalyticsEnums.h"

#include <cstdio>

namespace analytics {

namespace {
std::string LevelName(const char* prefix, int index) {
    char digits[16];
    // Zero padding makes the names sort in level order.
    std::snprintf(digits, sizeof digits, "%04d", LevelOfKey(index));
    return std::string(prefix) + digits;
}
}  // namespace

std::string NameOf(LevelBeginKey key) { return LevelName("level_begin_", static_cast<int>(key)); }
std::string NameOf(LevelEndKey key) { return LevelName("level_end_", static_cast<int>(key)); }

}  // namespace analytics
