/*
 * Forwards ad and report calls to replaceable hooks, testing each for being set because calling an
 * empty std::function throws.
 */
#include "meta/seams/ServiceSeams.h"

namespace meta::seams {

ServiceSeams& Services() {
    // Built on the first call, so hooks can be filled in at any point of startup.
    static ServiceSeams services;
    return services;
}

void ShowInterstitial(const std::string& tag, Action onComplete) {
    if (Services().showInterstitial) {
        Services().showInterstitial(tag, std::move(onComplete));
    } else if (onComplete) {
        onComplete();
    }
}

void ShowRewardedVideo(const std::string& tag, Action onComplete) {
    if (Services().showRewardedVideo) Services().showRewardedVideo(tag, std::move(onComplete));
}

void SendPostRequest(const std::string& eventType, int eventValue, const std::string& extraValue) {
    if (Services().sendPostRequest) Services().sendPostRequest(eventType, eventValue, extraValue);
}

}  // namespace meta::seams
