#pragma once
// Where the shop, the wheel and the in-game panels reach the ad managers and the reward-report
// sender. The app fills these in while those services are not part of this build; left empty, an
// interstitial shows nothing and runs its completion at once, a rewarded video pays nothing and
// a report is dropped.

#include <functional>
#include <string>

namespace meta::seams {

using Action = std::function<void()>;

struct ServiceSeams {
    std::function<void(const std::string& tag, Action onComplete)> showInterstitial;
    std::function<void(const std::string& tag, Action onComplete, Action onFail)> showRewardedVideo;
    std::function<void(const std::string& eventType, const std::string& eventValue, const std::string& extraValue)>
        sendPostRequest;
};

ServiceSeams& Services();

// The ad managers' calls, with the placement tag.
void ShowInterstitial(const std::string& tag, Action onComplete);
void ShowRewardedVideo(const std::string& tag, Action onComplete, Action onFail = {});
// The reward report.
void SendPostRequest(const std::string& eventType, const std::string& eventValue, const std::string& extraValue);

}  // namespace meta::seams
