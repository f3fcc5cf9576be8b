/*
 * Hands the ad-mediation service to the game-analytics service, which subscribes to its
 * impressions; this code tests no readiness gate first and queues nothing.
 */
#include "analytics/MaxImpressionSubscriber.h"

#include "platform/engine/Log.h"
#include "platform/services/AdMediation.h"
#include "platform/services/GameAnalytics.h"
#include "platform/services/Services.h"

namespace analytics {

void MaxImpressionSubscriber::SubscribeMaxImpressions() {
    services::Services::Get<services::GameAnalytics>().SubscribeMediationImpressions(
        services::Services::Get<services::AdMediation>());
    engine::Log::Info("[MaxImpressionSubscriber] Subscribe game analytics sdk to applovin max impression");
}

}  // namespace analytics
