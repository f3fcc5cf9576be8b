/*
 * Opens the popup scene only for the never-asked state; a given or refused answer leaves Begin
 * without effect beyond the base's log and event.
 */
#include "startup/startupoperations/ConsentPopupOperation.h"

#include "platform/engine/Log.h"
#include "startup/startupoperations/PopupSceneOperation.h"

namespace startup {

void ConsentPopupOperation::Begin() {
    BaseOperationBehaviour::Begin();
    if (!policies) {
        engine::Log::Error("[ConsentPopupOperation] No policies asset");
        return;
    }
    if (policies->HasUserConsent() == Policies::ConsentNeverAsked) ShowPopupScene(consentPopupScene);
}

void ConsentPopupOperation::Complete() {
    // Listeners hear of the completion before the scene is asked to unload.
    BaseOperationBehaviour::Complete();
    HidePopupScene(consentPopupScene);
}

}  // namespace startup
