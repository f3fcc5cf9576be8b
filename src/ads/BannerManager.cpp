/*
 * Passes banner calls from game code to the AppLovinMaxManager instance. While there is none, show
 * and hide do nothing and the height is 0.
 */
#include "ads/BannerManager.h"

#include "ads/AppLovinMaxManager.h"

namespace ads {

void BannerManager::ShowBanner() {
    if (auto* max = AppLovinMaxManager::Instance()) max->ShowBanner();
}

void BannerManager::HideBanner() {
    if (auto* max = AppLovinMaxManager::Instance()) max->HideBanner();
}

float BannerManager::GetBannerHeight() const {
    auto* max = AppLovinMaxManager::Instance();
    return max ? max->GetAdaptiveBannerHeight() : 0;
}

}  // namespace ads
