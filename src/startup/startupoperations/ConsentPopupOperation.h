#pragma once
// Shows the advertising-consent popup while consent was never asked (-1). Scene data begins it
// when the mediation layer asks for the question and completes it when the answer has reached
// the mediation layer; completing unloads the popup scene. Begun when the answer is already
// known, it neither shows the popup nor completes by itself.

#include "startup/operations/BaseOperationBehaviour.h"
#include "state/Policies.h"
#include "toolbox/sceneloader/SceneReference.h"

namespace startup {

class ConsentPopupOperation : public BaseOperationBehaviour {
public:
    Policies* policies = nullptr;
    SceneReference consentPopupScene;

    void Init() override {}
    void Begin() override;
    // Completes, then unloads the popup scene if it is open.
    void Complete() override;
};

}  // namespace startup
