/*
 * Keeps the ad record current, removes a controller's SDK callbacks when it is destroyed, and
 * computes the wait between load retries.
 */
#include "ads/BaseAdController.h"

#include <algorithm>
#include <cmath>

namespace ads {

void BaseAdController::AdRevenuePaidEvent(const std::string&, const AdInfo& adInfo) {
    if (advertisementInfo) advertisementInfo->SetAdInfo(adInfo);
}

void BaseAdController::UnregisterAll() {
    // A replaced SDK has taken its callbacks with it.
    if (registeredWith_ == &Sdk())
        for (auto& remove : unregister_) remove();
    unregister_.clear();
    registeredWith_ = nullptr;
}

// The cap bounds the wait: attempt 3 gives 8 s, attempt 9 still 64 s.
float BaseAdController::RetryDelay(std::int32_t attempt) {
    return static_cast<float>(std::pow(2.0, std::min<std::int32_t>(6, attempt)));
}

void BaseAdController::OnDestroy() { UnregisterAll(); }

}  // namespace ads
