/*
 * Settles the privacy question at start-up: Begin completes at once on a stored acceptance,
 * otherwise it opens the popup scene and leaves the operation running until Complete is called
 * from outside.
 */
#include "startup/startupoperations/PrivacyPolicyPopupOperation.h"

#include "platform/engine/Log.h"
#include "startup/startupoperations/PopupSceneOperation.h"

namespace startup {

void PrivacyPolicyPopupOperation::Begin() {
    BaseOperationBehaviour::Begin();
    if (!policies) engine::Log::Error("[PrivacyPolicyPopupOperation] No policies asset; asking the question anyway");
    if (policies && policies->IsAccepted()) {
        Complete();
        return;
    }
    ShowPopupScene(privacyPolicyScene);
}

void PrivacyPolicyPopupOperation::Complete() {
    BaseOperationBehaviour::Complete();
    HidePopupScene(privacyPolicyScene);
}

}  // namespace startup
