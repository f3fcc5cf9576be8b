/*
 * Builds the token table from the settings and the generated level names, clearing it first so
 * that a rebuild does not throw on keys left from the last one.
 */
#include "analytics/AdjustTokenController.h"

#include <string>

#include "analytics/AnalyticsEnums.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"

namespace analytics {

void AdjustTokenController::FillTable(AdjustEventHandler& handler) {
    handler.ResetEventList();
    for (std::string_view name : TokenNames) {
        const std::string pointer = "/analytics/adjustTokens/" + std::string(name);
        std::string token = engine::Config::GetString(pointer);
        // A missing token is just a warning: the name is still added, with an empty token.
        if (token.empty()) engine::Log::Warning("[AdjustTokenController] No token in the settings at " + pointer);
        handler.AddZubAdjustEvent(std::string(name), token);
    }
    handler.AddZubAdjustEvent("iap_total", "");
    // Indexes 0 to 56 give level_end_0001 to level_end_0150.
    for (int i = 0; i < LevelKeyCount; ++i) handler.AddZubAdjustEvent(NameOf(static_cast<LevelEndKey>(i)), "");
    for (int i = 0; i < LevelKeyCount; ++i) handler.AddZubAdjustEvent(NameOf(static_cast<LevelBeginKey>(i)), "");
}

void AdjustTokenController::Start() {
    if (adjustEventHandler) FillTable(*adjustEventHandler);
}

}  // namespace analytics
