#pragma once
// The privacy popup's sentence with its two links, the privacy policy and the terms of use.

#include "state/Policies.h"
#include "startup/popups/HyperLinkController.h"

namespace startup {

class PolicyPopupContentView : public HyperLinkController {
public:
    Policies* policies = nullptr;

    void SetContentText() override;
    // The sentence for these two addresses.
    static std::string ContentFor(const std::string& privacyLink, const std::string& termsLink);
};

}  // namespace startup
