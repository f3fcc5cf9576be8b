#pragma once
// Where the shop, the wheel and the in-game panels reach the ad managers and the reward-report
// sender, the long-lived services of the first scene. With no manager in the world an
// interstitial shows nothing and its completion runs at once, and a rewarded video pays nothing;
// with no sender a report is dropped.

#include <functional>
#include <string>

namespace meta::seams {

using Action = std::function<void()>;

struct ServiceSeams {
    // Takes the reports in place of the sender when set (tests put their own here).
    std::function<void(const std::string& eventType, const std::string& eventValue, const std::string& extraValue)>
        sendPostRequest;
};

ServiceSeams& Services();

// InterstitialManager.ShowInterstitial and RewardedAdManager.ShowRewardedVideo, with the
// placement tag; rewarded callers pass no failure action.
void ShowInterstitial(const std::string& tag, Action onComplete);
void ShowRewardedVideo(const std::string& tag, Action onComplete);
// PlumoPostRequestSender.SendPostRequest with a whole-number value.
void SendPostRequest(const std::string& eventType, int eventValue, const std::string& extraValue);

}  // namespace meta::seams
