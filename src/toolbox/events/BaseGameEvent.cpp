/*
 * Builds the text label by which typed channels record where a listener sits.
 */
#include "toolbox/events/BaseGameEvent.h"

namespace Norra::Toolbox {

std::string AssetLocationOf(const engine::Behaviour& behaviour) {
    const engine::SceneObject* own = behaviour.Owner();
    const engine::SceneObject* root = own;
    while (root->Parent()) root = root->Parent();
    // Without a scene the label starts with a slash.
    std::string scene = own->GetScene() ? own->GetScene()->Name() : std::string();
    return scene + "/" + root->Name() + "/" + own->Name();
}

}  // namespace Norra::Toolbox
