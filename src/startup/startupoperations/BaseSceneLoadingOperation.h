#pragma once
// Loads one scene next to the open ones and completes when it is loaded and active.

#include "startup/operations/BaseOperationBehaviour.h"
#include "toolbox/sceneloader/SceneReference.h"

namespace startup {

class BaseSceneLoadingOperation : public BaseOperationBehaviour {
public:
    SceneReference sceneReference;

    void Init() override {}
    void Begin() override;
};

}  // namespace startup
