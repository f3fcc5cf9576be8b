/*
 * Renders the mediation types as text by plain formatting, with no shared state.
 */
#include "platform/services/AdMediation.h"

namespace services {

std::string MediatedNetworkInfo::ToString() const {
    return "[MediatedNetworkInfo name: " + name + ", adapterClassName: " + adapterClassName +
           ", adapterVersion: " + adapterVersion + ", sdkVersion: " + sdkVersion + "]";
}

std::string_view AdLoadStateName(AdLoadState state) {
    switch (state) {
        case AdLoadState::AdLoaded: return "AdLoaded";
        case AdLoadState::FailedToLoad: return "FailedToLoad";
        case AdLoadState::AdLoadNotAttempted: break;
    }
    // Reached for AdLoadNotAttempted and also for a value outside the enumeration.
    return "AdLoadNotAttempted";
}

std::string NetworkResponseInfo::CredentialsText() const {
    if (!credentials) return {};
    std::string text = "{";
    for (const auto& [key, value] : *credentials) {
        // A length of 1 means just the brace so far, so a=1 and b=2 give "{a=1, b=2}"; a present
        // but empty map gives "{}".
        if (text.size() > 1) text += ", ";
        text += key + "=" + value;
    }
    return text + "}";
}

std::string ErrorInfo::ToString() const {
    return "[ErrorInfo code: " + std::to_string(code) + ", message: " + message + "]";
}

}  // namespace services
