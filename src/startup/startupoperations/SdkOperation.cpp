/*
 * Waits for whichever comes first, the listener's answer or the timeout; done_ is shared by both
 * paths, so only the first one completes the operation.
 */
#include "startup/startupoperations/SdkOperation.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

namespace startup {

void SdkOperation::Begin() {
    BaseOperationBehaviour::Begin();
    done_ = false;
    if (timeOutSeconds > 0) StartRoutine(TimeOut());
    // Enabled before the trigger is raised: a service that answers inside Invoke would otherwise
    // go unheard.
    if (auto* listener = sdkInitListener.Get()) listener->SetEnabled(true);
    else engine::Log::Error("[SdkOperation] " + Name() + " has no listener; it will not complete");
    if (triggerSdkInit) triggerSdkInit->Invoke();
}

engine::Routine SdkOperation::TimeOut() {
    co_await engine::WaitSecondsRealtime(timeOutSeconds);
    if (done_) co_return;
    engine::Log::Warning("[SdkOperation] " + Name() + " had no answer in " + std::to_string(timeOutSeconds) +
                         " seconds; the start-up goes on without it");
    Complete();
}

void SdkOperation::Complete() {
    if (done_) return;
    done_ = true;
    if (auto* listener = sdkInitListener.Get()) listener->SetEnabled(false);
    BaseOperationBehaviour::Complete();
}

}  // namespace startup
