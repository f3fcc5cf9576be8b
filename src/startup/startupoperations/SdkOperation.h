#pragma once
// Starts the outside services and waits for them: Begin enables the listener (which joins its
// channels only then, so a channel raised earlier is not seen) and raises the trigger, whose
// scene listeners call the services' start-up entry points. The listener's response completes
// the operation; completing disables the listener first, so later raises are not counted.

#include "platform/engine/NonOwning.h"
#include "platform/engine/Object.h"
#include "startup/operations/BaseOperationBehaviour.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/events/GameEventListener.h"

namespace startup {

class SdkOperation : public BaseOperationBehaviour {
public:
    NonOwning<Norra::Toolbox::GameEvent*> triggerSdkInit = nullptr;  // may be absent
    engine::Ref<Norra::Toolbox::GameEventListener> sdkInitListener;

    void Init() override {}
    void Begin() override;
    void Complete() override;
};

}  // namespace startup
