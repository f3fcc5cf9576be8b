/*
 * Builds the sentence as label markup, with each address as a link identifier that the base class
 * opens on a press.
 */
#include "startup/popups/PolicyPopupContentView.h"

#include "startup/popups/TextLink.h"

namespace startup {

std::string PolicyPopupContentView::ContentFor(const std::string& privacyLink, const std::string& termsLink) {
    return "By proceeding, you confirm you accept our\n<u>" + TextLink::FullLink(privacyLink, "Privacy Policy") +
           "</u> and <u>" + TextLink::FullLink(termsLink, "Terms Of Use") + "</u>";
}

void PolicyPopupContentView::SetContentText() {
    // Without a label or policies the text stays as it was.
    if (!ContentText || !policies) return;
    ContentText->SetText(ContentFor(policies->privacyLink, policies->termsLink));
}

}  // namespace startup
