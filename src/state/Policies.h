#pragma once
// The player's answers to the start-up questions, saved: the privacy policy and terms of use
// accepted, and advertising consent (-1 never asked, 0 refused, 1 given). Each change saves.

#include <string>

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace startup {

struct PolicyData {
    bool isAccepted = false;
    int hasUserConsent = -1;
    CHROMA_RECORD(PolicyData, isAccepted, hasUserConsent)
};

class Policies : public Norra::Toolbox::SavedObjectBaseSO<PolicyData> {
public:
    static constexpr int ConsentNeverAsked = -1;
    static constexpr int ConsentRefused = 0;
    static constexpr int ConsentGiven = 1;

    // The publisher's pages; editor data of the asset.
    std::string privacyLink;
    std::string termsLink;

    // A stored consent other than -1, 0 or 1 (a damaged save) reads as never asked, with one
    // warning.
    void Init() override;

    const std::string& PrivacyLink() const { return privacyLink; }
    const std::string& TermsLink() const { return termsLink; }
    bool IsAccepted() const { return SavedData().isAccepted; }
    void SetIsAccepted(bool accepted);
    int HasUserConsent() const { return SavedData().hasUserConsent; }
    // Stores, saves, then logs "HasUserConsent <value>".
    void SetHasUserConsent(int consent);
};

}  // namespace startup
