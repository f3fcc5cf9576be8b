/*
 * Decides at each start-up whether the invitation opens. Begin updates the saved count first and
 * then tests the new value against the frequency list. Paths that show nothing complete at once;
 * the remaining one enables the hide listener and leaves completion to it.
 */
#include "startup/startupoperations/ShowPlumoAppRedirectionPopupOperation.h"

#include <limits>

#include "platform/engine/Log.h"
#include "rewards/PlumoPostRequestSender.h"

namespace startup {

bool ShowPlumoAppRedirectionPopupOperation::IsInvitationDue(const std::vector<int>& frequency, int sessionCount) {
    if (frequency.empty()) return false;
    int a = 0;
    // There is no early exit, so the last fitting entry wins. With {2, 5, 10}, count 7 gives a =
    // 5, which is neither b nor the count, so nothing is due; count 20 gives a = b = 10 and is
    // due.
    for (int f : frequency)
        if (f <= sessionCount) a = f;
    const int b = frequency.back();
    // Also keeps the modulo below from dividing by zero.
    if (a == 0) return false;
    if (a == b) return sessionCount % a == 0;
    return a == sessionCount;
}

bool ShowPlumoAppRedirectionPopupOperation::CheckShowPopupFrequency() const {
    return IsInvitationDue(plumoAppRedirectionData->Frequency(), sessionData->SessionCount());
}

void ShowPlumoAppRedirectionPopupOperation::Begin() {
    BaseOperationBehaviour::Begin();
    if (!plumoAppRedirectionData || !sessionData) {
        engine::Log::Error("[ShowPlumoAppRedirectionPopupOperation] No invitation settings or session count; no invitation");
        Complete();
        return;
    }
    auto* sender = rewards::PlumoPostRequestSender::Instance();
    const bool hasPlumoApp = sender && sender->HasPlumoApp();
    if (hasPlumoApp || !plumoAppRedirectionData->ShowOnAndroid()) {
        sessionData->SetSessionCount(1);
        Complete();
        return;
    }
    // A count the game never writes (negative, or at the top of the range) starts again at 1.
    const int count = sessionData->SessionCount();
    sessionData->SetSessionCount(count < 0 || count == std::numeric_limits<int>::max() ? 1 : count + 1);
    if (!CheckShowPopupFrequency()) {
        Complete();
        return;
    }
    auto* listener = plumoAppRedirectionPopupHideEventListener.Get();
    if (!listener || !onOpenPlumoAppRedirectionPopup) {
        engine::Log::Error("[ShowPlumoAppRedirectionPopupOperation] The invitation cannot be opened or heard closing; not shown");
        Complete();
        return;
    }
    // Must be listening before the popup opens, in case it is hidden again during Invoke.
    listener->SetEnabled(true);
    onOpenPlumoAppRedirectionPopup->Invoke();
}

void ShowPlumoAppRedirectionPopupOperation::Complete() {
    if (auto* listener = plumoAppRedirectionPopupHideEventListener.Get()) listener->SetEnabled(false);
    BaseOperationBehaviour::Complete();
}

}  // namespace startup
