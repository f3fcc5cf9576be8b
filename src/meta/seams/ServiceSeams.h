#pragma once
// Where the shop, the wheel and the in-game panels reach the ad managers and the reward-report
// sender, the long-lived services of the first scene. The app fills these hooks in (tests put
// their own here). With a hook unset an interstitial shows nothing and its completion runs at
// once, a rewarded video pays nothing, and a report is dropped.

#include <functional>
#include <string>

namespace meta::seams {

using Action = std::function<void()>;

struct ServiceSeams {
    // InterstitialManager.ShowInterstitial and RewardedAdManager.ShowRewardedVideo, with the
    // placement tag; rewarded callers pass no failure action.
    std::function<void(const std::string& tag, Action onComplete)> showInterstitial;
    std::function<void(const std::string& tag, Action onComplete)> showRewardedVideo;
    // PlumoPostRequestSender.SendPostRequest.
    std::function<void(const std::string& eventType, int eventValue, const std::string& extraValue)> sendPostRequest;
};

ServiceSeams& Services();

void ShowInterstitial(const std::string& tag, Action onComplete);
void ShowRewardedVideo(const std::string& tag, Action onComplete);
void SendPostRequest(const std::string& eventType, int eventValue, const std::string& extraValue);

}  // namespace meta::seams
