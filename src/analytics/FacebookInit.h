#pragma once
// Starts the social SDK and reports the app's activation. Lives in the first scene, which is
// never unloaded, so it survives every later scene load.

#include "platform/engine/Behaviour.h"
#include "toolbox/events/GameEvent.h"

namespace analytics {

class FacebookInit : public engine::Behaviour {
public:
    Norra::Toolbox::GameEvent* onFacebookInitialized = nullptr;
    Norra::Toolbox::GameEvent* OnFacebookInitializedFailed = nullptr;

    void Init();

private:
    void InitCallback();
    void OnHideGame(bool isGameShown);
};

}  // namespace analytics
