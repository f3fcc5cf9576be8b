#pragma once
// Invites the player to install the companion rewards app every so many start-ups. While the
// companion app is absent and the invitation is on, each start-up adds one to the saved session
// count; at the counts of the remote frequency list (and after its last entry at every multiple
// of it) the invitation opens through a channel, and the operation completes when it is hidden.

#include <vector>

#include "platform/engine/NonOwning.h"
#include "platform/engine/Object.h"
#include "rewards/PlumoAppRedirectionData.h"
#include "startup/operations/BaseOperationBehaviour.h"
#include "startup/startupoperations/SessionData.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/events/GameEventListener.h"

namespace startup {

class ShowPlumoAppRedirectionPopupOperation : public BaseOperationBehaviour {
public:
    NonOwning<rewards::PlumoAppRedirectionData*> plumoAppRedirectionData = nullptr;
    NonOwning<SessionData*> sessionData = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onOpenPlumoAppRedirectionPopup = nullptr;
    engine::Ref<Norra::Toolbox::GameEventListener> plumoAppRedirectionPopupHideEventListener;

    void Init() override {}
    void Begin() override;
    void Complete() override;

    // The frequency rule for session `sessionCount` (counted from 1): `a` is the last entry, in
    // list order, that is at most the count (0 if none), `b` the last entry. Due when a = b and
    // the count is a multiple of a, or when a differs from b and equals the count. An empty list,
    // or an `a` of 0, is never due.
    static bool IsInvitationDue(const std::vector<int>& frequency, int sessionCount);

private:
    bool CheckShowPopupFrequency() const;
};

}  // namespace startup
