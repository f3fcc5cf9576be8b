#pragma once
// The start-up sequence of the first scene: it prepares and begins itself when it is created.

#include "startup/operations/OperationSequence.h"

namespace startup {

class MasterSceneOperationController : public OperationSequence {
public:
    void Awake() override {
        Init();
        Begin();
    }
};

}  // namespace startup
