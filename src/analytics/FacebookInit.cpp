/*
 * Starts the social SDK, or only reports activation if it is already running, then raises the
 * success or failure event from the SDK's callback.
 */
#include "analytics/FacebookInit.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/Services.h"
#include "platform/services/SocialSdk.h"

namespace analytics {

namespace {
services::SocialSdk& Sdk() { return services::Services::Get<services::SocialSdk>(); }
}  // namespace

void FacebookInit::Init() {
    // On this path neither event is raised, since InitCallback does not run.
    if (Sdk().IsInitialized()) {
        Sdk().ActivateApp();
        return;
    }
    // The callbacks may come after this object is destroyed, so they hold a Ref and test it before
    // use.
    engine::Ref<FacebookInit> self(this);
    Sdk().Init(
        [self] {
            if (auto* me = self.Get()) me->InitCallback();
        },
        [self](bool shown) {
            if (auto* me = self.Get()) me->OnHideGame(shown);
        });
}

void FacebookInit::InitCallback() {
    if (Sdk().IsInitialized()) {
        engine::Log::Info("Initialize the Facebook SDK");
        Sdk().ActivateApp();
        if (onFacebookInitialized) onFacebookInitialized->Invoke();
    } else {
        engine::Log::Info("Failed to Initialize the Facebook SDK");
        if (OnFacebookInitializedFailed) OnFacebookInitializedFailed->Invoke();
    }
}

// Stops scaled game time while the game is hidden. Showing it again sets the scale to 1, whatever
// it was before.
void FacebookInit::OnHideGame(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

}  // namespace analytics
