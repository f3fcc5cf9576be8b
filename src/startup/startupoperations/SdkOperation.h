#pragma once
// Starts the outside services and waits for them: Begin enables the listener (which joins its
// channels only then, so a channel raised earlier is not seen) and raises the trigger, whose
// scene listeners call the services' start-up entry points. The listener's response completes
// the operation; completing disables the listener first, so later raises are not counted.
// With `timeOutSeconds` above 0 the operation completes after that many real seconds at the
// latest (one warning), for services that never answer.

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
    float timeOutSeconds = 0;  // 0: waits for the listener however long it takes

    void Init() override {}
    void Begin() override;
    // Once per Begin; a second call does nothing.
    void Complete() override;

private:
    engine::Routine TimeOut();
    bool done_ = false;
};

}  // namespace startup
