#pragma once
// One step of a sequence of operations: it begins on request, does its work and reports
// completion. Sequences (startup/operations) and kit effects (toolbox/animation) build on it.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Response.h"

namespace Norra::Toolbox {

class BaseOperationBehaviour : public engine::Behaviour {
public:
    engine::Response<> onBegin;
    engine::Response<> onComplete;

    // One-time preparation, called by the owning sequence before anything begins.
    virtual void Init() = 0;
    // Logs and raises onBegin; derived operations call this first, then start their work.
    virtual void Begin();
    // Logs and raises onComplete.
    virtual void Complete();
};

}  // namespace Norra::Toolbox
