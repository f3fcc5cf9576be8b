#pragma once
// The last step of the start-up: it shows the banner and opens the main menu, and never
// completes; the menu's load unloads the loading scene.

#include "startup/operations/BaseOperationBehaviour.h"

namespace startup {

class FirstSceneLoadingOperation : public BaseOperationBehaviour {
public:
    void Init() override {}
    void Begin() override;
};

}  // namespace startup
