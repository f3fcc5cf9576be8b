/*
 * Keeps the saved answers, writing each one through to the file as it is set.
 */
#include "state/Policies.h"

#include <string>

#include "platform/engine/Log.h"

namespace startup {

void Policies::Init() {
    SavedObjectBaseSO::Init();
    // A reference into the saved data, so the correction below changes what HasUserConsent
    // returns; SaveManual is not called for it here.
    int& consent = SavedData().hasUserConsent;
    if (consent == ConsentNeverAsked || consent == ConsentRefused || consent == ConsentGiven) return;
    engine::Log::Warning("[Policies] Stored consent " + std::to_string(consent) + " is not -1, 0 or 1; treated as never asked");
    consent = ConsentNeverAsked;
}

void Policies::SetIsAccepted(bool accepted) {
    SavedData().isAccepted = accepted;
    SaveManual();
}

void Policies::SetHasUserConsent(int consent) {
    SavedData().hasUserConsent = consent;
    SaveManual();
    engine::Log::Info("HasUserConsent " + std::to_string(consent));
}

}  // namespace startup
