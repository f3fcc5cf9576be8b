#pragma once
// The companion integration's settings, from the profile's "rewards" entry:
//   "rewards": {
//     "PlumoAppPackageName": "com.plumo.rewards",     the companion app's package identifier
//     "androidOfferKeyId": "...", "iosOfferKeyId": "...",
//     "reportEndpoint": "https://.../v1/encEvent",     a fresh endpoint config
//     "ipEcho": "https://...",                          answers the caller's public IP as text
//     "geolocation": "https://.../"                     base URL; the IP and "/json/" follow
//   }
// The report cipher's key and vector are the profile's "report" entry ("key", "vector"), the
// pinned server key its "pinning" entry.

#include <string>

namespace rewards {

class RewardsSettings {
public:
    static std::string PlumoAppPackageName();
    static std::string AndroidOfferKeyId();
    static std::string IosOfferKeyId();
    static std::string ReportEndpoint();
    static std::string IpEchoUrl();
    static std::string GeolocationUrl();
};

}  // namespace rewards
