#pragma once
// Small pieces of the run's flow: the first tap starts the run, and a field that no scene loader
// started is started before the first frame.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Response.h"

namespace app {

// Waits for the first tap of the scene, then runs `onFirstTap`, hides `hint` and turns itself off.
class StartOnTap : public engine::Behaviour {
public:
    engine::Response<> onFirstTap;
    // Only the first tap of the scene: the run starts (a pause or a continue re-arms onFirstTap).
    engine::Response<> onRunStart;
    engine::Ref<engine::SceneObject> hint;

    void Update() override;

private:
    bool started_ = false;
};

// Runs `onStart` before the scene's first frame.
class RunOnStart : public engine::Behaviour {
public:
    engine::Response<> onStart;

    void Start() override { onStart.Invoke(); }
};

}  // namespace app
