#pragma once
// The remote documents that rewards own, registered with the remote-configuration layer:
// "DefaultFirebaseCheckpointData", "PlumoPostRequestData" and "PlumoAppRedirectionData", in
// that order. The assets outlive the controller (data assets live for the whole run).

#include "remoteconfig/documents/RemoteConfigController.h"
#include "rewards/FirebaseScoreCheckpointDataSO.h"
#include "rewards/PlumoAppRedirectionData.h"
#include "rewards/PlumoPostRequestData.h"

namespace rewards {

void AddRemoteDocuments(remoteconfig::RemoteConfigController& controller, FirebaseScoreCheckpointDataSO* checkpoints,
                        PlumoPostRequestData* endpoint, PlumoAppRedirectionData* redirection);

}  // namespace rewards
