#include "meta/seams/ServiceSeams.h"

#include "ads/InterstitialManager.h"
#include "ads/RewardedAdManager.h"
#include "rewards/PlumoPostRequestSender.h"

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

void SendPostRequest(const std::string& eventType, int eventValue, const std::string& extraValue) {
    if (Services().sendPostRequest) {
        Services().sendPostRequest(eventType, std::to_string(eventValue), extraValue);
    } else if (auto* sender = rewards::PlumoPostRequestSender::Instance()) {
        sender->SendPostRequest(eventType, static_cast<float>(eventValue), extraValue);
    }
}

}  // namespace meta::seams
