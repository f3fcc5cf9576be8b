#pragma once
// A colour changer: gives the ball the colour at ColorIndex. Enabling it re-arms it (picture shown,
// trigger on); a contact spends it.

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/physics2d/Collider2D.h"
#include "toolbox/events/GameEvent.h"

namespace gameplay {

class ColorChanger : public engine::Behaviour {
public:
    NonOwning<Norra::Toolbox::GameEvent*> onChangeColor = nullptr;
    int ColorIndex = 0;
    // The picture; the changer's first child.
    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::CircleCollider2D> collider2D;

    void OnEnable() override;
};

}  // namespace gameplay
