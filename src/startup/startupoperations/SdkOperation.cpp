#include "startup/startupoperations/SdkOperation.h"

#include "platform/engine/Log.h"

namespace startup {

void SdkOperation::Begin() {
    BaseOperationBehaviour::Begin();
    if (auto* listener = sdkInitListener.Get()) listener->SetEnabled(true);
    else engine::Log::Error("[SdkOperation] " + Name() + " has no listener; it will not complete");
    if (triggerSdkInit) triggerSdkInit->Invoke();
}

void SdkOperation::Complete() {
    if (auto* listener = sdkInitListener.Get()) listener->SetEnabled(false);
    BaseOperationBehaviour::Complete();
}

}  // namespace startup
