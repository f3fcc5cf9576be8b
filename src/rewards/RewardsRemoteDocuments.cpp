/*
 * Registers three documents with the controller, each as a parsed type, a setter name, a function
 * giving the document name and a callback that passes the parsed data to its asset.
 */
#include "rewards/RewardsRemoteDocuments.h"

namespace rewards {

using remoteconfig::RemoteConfigController;

// The callbacks keep the asset pointers as given and use them without a null test, so all three
// must be set and must stay valid while the controller can still call them.
void AddRemoteDocuments(RemoteConfigController& controller, FirebaseScoreCheckpointDataSO* checkpoints,
                        PlumoPostRequestData* endpoint, PlumoAppRedirectionData* redirection) {
    controller.AddDocument(RemoteConfigController::Typed<FirebaseScoreCheckpointData>(
        "SetFirebaseCheckpointData", [] { return "DefaultFirebaseCheckpointData"; },
        [checkpoints](const FirebaseScoreCheckpointData& data) { checkpoints->SetData(data); }));
    controller.AddDocument(RemoteConfigController::Typed<PlumoPostRequestConfig>(
        "SetPlumoPostRequestData", [] { return "PlumoPostRequestData"; },
        [endpoint](const PlumoPostRequestConfig& config) { endpoint->SetConfig(config); }));
    controller.AddDocument(RemoteConfigController::Typed<PlumoAppRedirectionConfig>(
        "SetPlumoAppRedirectionData", [] { return "PlumoAppRedirectionData"; },
        [redirection](const PlumoAppRedirectionConfig& config) { redirection->SetConfig(config); }));
}

}  // namespace rewards
