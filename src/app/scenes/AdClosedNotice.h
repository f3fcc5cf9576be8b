#pragma once
// A short line over the scenes when a rewarded ad is closed before it pays: the player learns why
// nothing came, instead of wondering.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Scene.h"

namespace app {

class AdClosedNotice : public engine::Behaviour {
public:
    static constexpr const char* Text = "No reward: the ad was closed early";
    static constexpr float ShowSeconds = 2.5f;

    engine::Ref<engine::SceneObject> notice;

    void Awake() override;
    void Update() override;

private:
    bool _rewarded = false;
    float _shownFor = 0;
};

// Adds the notice on its own canvas above the scenes and below the transition screen.
void AddAdClosedNotice(engine::Scene& scene);

}  // namespace app
