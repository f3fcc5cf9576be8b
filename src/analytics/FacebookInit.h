#pragma once
// Starts the social SDK and reports the app's activation. Lives in the first scene, which is
// never unloaded, so it survives every later scene load.

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/GameEvent.h"

namespace analytics {

class FacebookInit : public engine::Behaviour {
public:
    NonOwning<Norra::Toolbox::GameEvent*> onFacebookInitialized = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> OnFacebookInitializedFailed = nullptr;

    void Init();

private:
    void InitCallback();
    void OnHideGame(bool isGameShown);
};

}  // namespace analytics
