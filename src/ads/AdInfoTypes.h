#pragma once
// The records the ad mediation SDK reports with its callbacks: the ad, the error of a failed load
// or show, the waterfall of networks it asked, and the reward of a rewarded ad.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ads {

enum class AdLoadState { AdLoadNotAttempted, AdLoaded, FailedToLoad };
const char* AdLoadStateName(AdLoadState state);

struct MediatedNetworkInfo {
    std::string name;
    std::string adapterClassName;
    std::string adapterVersion;
    std::string sdkVersion;
    std::string ToString() const;
};

struct ErrorInfo;

struct NetworkResponseInfo {
    std::optional<MediatedNetworkInfo> mediatedNetwork;
    AdLoadState adLoadState = AdLoadState::AdLoadNotAttempted;
    std::int64_t latencyMillis = 0;
    std::optional<std::map<std::string, std::string>> credentials;
    std::shared_ptr<const ErrorInfo> error;  // absent when the network answered
    std::string CredentialsText() const;
};

struct WaterfallInfo {
    std::string name;
    std::string testName;
    std::int64_t latencyMillis = 0;
    std::vector<NetworkResponseInfo> networkResponses;
};

struct ErrorInfo {
    int code = 0;
    std::string message;
    int mediatedNetworkErrorCode = 0;
    std::string mediatedNetworkErrorMessage;
    std::optional<WaterfallInfo> waterfallInfo;
    std::string ToString() const;
};

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "BANNER", "INTER", "REWARDED"
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = 0;  // US dollars for this impression
    std::string revenuePrecision;
    std::optional<WaterfallInfo> waterfallInfo;
};

struct Reward {
    std::string label;
    int amount = 0;
};

}  // namespace ads
