#include "meta/seams/ServiceSeams.h"

#include "ads/InterstitialManager.h"
#include "ads/RewardedAdManager.h"

namespace meta::seams {

ServiceSeams& Services() {
    static ServiceSeams services;
    return services;
}

void ShowInterstitial(const std::string& tag, Action onComplete) {
    if (auto* manager = ads::InterstitialManager::Instance()) {
        manager->ShowInterstitial(tag, std::move(onComplete));
    } else if (onComplete) {
        onComplete();
    }
}

void ShowRewardedVideo(const std::string& tag, Action onComplete) {
    if (auto* manager = ads::RewardedAdManager::Instance()) manager->ShowRewardedVideo(tag, std::move(onComplete), {});
}

void SendPostRequest(const std::string& eventType, const std::string& eventValue, const std::string& extraValue) {
    if (Services().sendPostRequest) Services().sendPostRequest(eventType, eventValue, extraValue);
}

}  // namespace meta::seams
