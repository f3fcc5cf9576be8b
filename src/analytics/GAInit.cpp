/*
 * Starts the game-analytics service, records that, and raises the event if one is set.
 */
#include "analytics/GAInit.h"

#include "platform/services/GameAnalytics.h"
#include "platform/services/Services.h"

namespace analytics {

void GAInit::Init() {
    services::Services::Get<services::GameAnalytics>().Initialize();
    // Set before the event, so its listeners already find the gate open.
    hasInitializeBeenCalled = true;
    if (onGameAnalyticsInitialized) onGameAnalyticsInitialized->Invoke();
}

}  // namespace analytics
