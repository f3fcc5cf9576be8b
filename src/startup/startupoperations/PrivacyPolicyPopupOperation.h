#pragma once
// Shows the privacy-policy popup until the player accepts it. The popup stores the acceptance
// and raises its channel; scene data completes this operation on that channel, which unloads
// the popup scene. Once accepted, later starts complete inside Begin.

#include "startup/operations/BaseOperationBehaviour.h"
#include "state/Policies.h"
#include "toolbox/sceneloader/SceneReference.h"

namespace startup {

class PrivacyPolicyPopupOperation : public BaseOperationBehaviour {
public:
    Policies* policies = nullptr;
    SceneReference privacyPolicyScene;

    void Init() override {}
    void Begin() override;
    // Completes, then unloads the popup scene if it is open.
    void Complete() override;
};

}  // namespace startup
