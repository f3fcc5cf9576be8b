#pragma once
// The last ad of one format: what the SDK reported about it and the tag of the show request.
// Other subsystems read it (reward reports, analytics).

#include <optional>
#include <string>

#include "state/AdInfoTypes.h"
#include "platform/engine/Assets.h"

namespace ads {

inline constexpr const char* kNotSet = "NotSet";

class AdvertisementInfo : public engine::DataAsset {
public:
    // The tag of the ad being shown; "NotSet" after each load result.
    std::string adMedium = kNotSet;

    // Revenue of the impression per thousand impressions, in US cents; 0 without ad info.
    double Cpm() const { return Revenue() * 100000; }
    // Revenue of the impression in US dollars; 0 without ad info.
    double Revenue() const { return _adInfo ? _adInfo->revenue : 0; }
    std::string AdNetworkName() const { return _adInfo ? _adInfo->networkName : kNotSet; }
    std::string AdFormat() const { return _adInfo ? _adInfo->adFormat : kNotSet; }
    std::string AdUnitIdentifier() const { return _adInfo ? _adInfo->adUnitIdentifier : kNotSet; }
    std::string Placement() const { return _adInfo ? _adInfo->placement : kNotSet; }

    const std::string& AdMedium() const { return adMedium; }
    void SetAdMedium(std::string medium) { adMedium = std::move(medium); }
    const std::optional<ads::AdInfo>& AdInfo() const { return _adInfo; }
    void SetAdInfo(std::optional<ads::AdInfo> info) { _adInfo = std::move(info); }
    const std::optional<ads::ErrorInfo>& ErrorInfo() const { return _errorInfo; }
    void SetErrorInfo(std::optional<ads::ErrorInfo> info) { _errorInfo = std::move(info); }
    const std::string& AdTag() const { return _adTag; }
    void SetAdTag(std::string tag) { _adTag = std::move(tag); }

private:
    std::optional<ads::AdInfo> _adInfo;
    std::optional<ads::ErrorInfo> _errorInfo;
    std::string _adTag = "untagged";
};

}  // namespace ads
