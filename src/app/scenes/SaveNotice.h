#pragma once
// A small line at the bottom of the window while the player's progress is not being kept:
// "Progress can't be saved right now". Play goes on; it goes away once saving works again.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Scene.h"

namespace Norra::Toolbox {
class SaveStatus;
}

namespace app {

class SaveNotice : public engine::Behaviour {
public:
    static constexpr const char* Text = "Progress can't be saved right now";

    engine::Ref<engine::SceneObject> notice;

    void Awake() override;
    void Update() override;

private:
    Norra::Toolbox::SaveStatus* status_ = nullptr;  // an asset: lives as long as the world
};

// Adds the notice on its own canvas above the scenes and below the transition screen.
void AddSaveNotice(engine::Scene& scene);

}  // namespace app
