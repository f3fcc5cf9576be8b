/*
 * Stores three lambdas in the shared service seams, so that code calling a seam needs no knowledge
 * of the manager behind it.
 */
#include "app/scenes/ServiceHooks.h"

#include "ads/InterstitialManager.h"
#include "ads/RewardedAdManager.h"
#include "meta/seams/ServiceSeams.h"
#include "rewards/PlumoPostRequestSender.h"

namespace app {

void FillServiceSeams() {
    meta::seams::ServiceSeams& seams = meta::seams::Services();
    seams.showInterstitial = [](const std::string& tag, meta::seams::Action onComplete) {
        // With no manager the completion runs at once, so a caller that waits for it still goes
        // on.
        if (auto* manager = ads::InterstitialManager::Instance()) {
            manager->ShowInterstitial(tag, std::move(onComplete));
        } else if (onComplete) {
            onComplete();
        }
    };
    seams.showRewardedVideo = [](const std::string& tag, meta::seams::Action onComplete) {
        // With no manager nothing is shown and the completion is not called, unlike for the
        // interstitial.
        if (auto* manager = ads::RewardedAdManager::Instance()) manager->ShowRewardedVideo(tag, std::move(onComplete), {});
    };
    seams.sendPostRequest = [](const std::string& eventType, int eventValue, const std::string& extraValue) {
        if (auto* sender = rewards::PlumoPostRequestSender::Instance())
            sender->SendPostRequest(eventType, static_cast<float>(eventValue), extraValue);
    };
}

}  // namespace app
