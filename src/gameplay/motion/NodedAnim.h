#pragma once
// Motions over a row of slots: the children of nodesParent are the nodes, and their local
// positions when first created are the slots. While enabled, one looping sequence moves node i
// one slot on every animDuration, through every slot and back to its own. Disabling kills the
// sequence and puts every node back at its own slot.
//
// NodedLinearMoveAnim: an open path; the move from the last slot to the first is a jump.
// NodedTurningAnim: a closed ring; every move, the wrap included, lasts animDuration.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/tween/Tween.h"

namespace gameplay {

class NodedAnim : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> nodesParent;
    float animDuration = 1;
    bool isClockwise = false;
    std::vector<engine::Transform*> _nodes;
    tween::Ease easeMode = tween::kDefaultEase;
    tween::Sequence rotateNodesSeq;
    std::vector<engine::Vector3> nodePositions;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit NodedAnim(bool wrapIsJump) : wrapIsJump_(wrapIsJump) {}

private:
    bool wrapIsJump_;
};

class NodedLinearMoveAnim : public NodedAnim {
public:
    NodedLinearMoveAnim() : NodedAnim(true) {}
    void OnEnable() override;
};

class NodedTurningAnim : public NodedAnim {
public:
    NodedTurningAnim() : NodedAnim(false) {}
};

}  // namespace gameplay
