/*
 * Turns the ad records into text in which absent credentials stay distinguishable from empty ones.
 */
#include "ads/AdInfoTypes.h"

namespace ads {

const char* AdLoadStateName(AdLoadState state) {
    switch (state) {
        case AdLoadState::AdLoaded: return "AdLoaded";
        case AdLoadState::FailedToLoad: return "FailedToLoad";
        // Leaving the switch here lets a value outside the enum get the same name as this case.
        case AdLoadState::AdLoadNotAttempted: break;
    }
    return "AdLoadNotAttempted";
}

std::string MediatedNetworkInfo::ToString() const {
    return "[MediatedNetworkInfo name: " + name + ", adapterClassName: " + adapterClassName +
           ", adapterVersion: " + adapterVersion + ", sdkVersion: " + sdkVersion + "]";
}

std::string NetworkResponseInfo::CredentialsText() const {
    if (!credentials) return {};
    std::string text = "{";
    // A size above 1 means an entry already follows the brace, so two entries give "{a: 1, b: 2}".
    // An empty map gives "{}", absent credentials "".
    for (const auto& [key, value] : *credentials) text += (text.size() > 1 ? ", " : "") + key + ": " + value;
    return text + "}";
}

std::string ErrorInfo::ToString() const {
    return "[ErrorInfo code: " + std::to_string(code) + ", message: " + message +
           ", mediatedNetworkErrorCode: " + std::to_string(mediatedNetworkErrorCode) +
           ", mediatedNetworkErrorMessage: " + mediatedNetworkErrorMessage + "]";
}

}  // namespace ads
