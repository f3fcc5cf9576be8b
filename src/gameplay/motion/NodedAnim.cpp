/*
 * Builds one looping sequence from a move per node and step, using the slots recorded at waking;
 * disabling undoes it, so each enable starts from the same layout.
 */
#include "gameplay/motion/NodedAnim.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"

namespace gameplay {

void NodedAnim::Awake() {
    if (!nodesParent) return;
    for (int i = 0; i < nodesParent->ChildCount(); ++i) {
        engine::Transform& node = nodesParent->GetChild(i)->transform();
        _nodes.push_back(&node);
        nodePositions.push_back(node.LocalPosition());
    }
    // Both lists are reversed together, so node i still owns slot i and only the direction of
    // travel changes.
    if (isClockwise) {
        std::reverse(_nodes.begin(), _nodes.end());
        std::reverse(nodePositions.begin(), nodePositions.end());
    }
}

void NodedAnim::OnEnable() {
    const size_t n = _nodes.size();
    rotateNodesSeq = tween::Sequence::Create();
    for (size_t i = 0; i < n; ++i) {
        for (size_t b = 1; b <= n; ++b) {
            // With 3 nodes, node 1 goes to slots 2, 0 and 1, starting at 0, 1 and 2 times
            // animDuration.
            const size_t slot = (i + b) % n;
            const float duration = (wrapIsJump_ && slot == 0) ? 0.f : animDuration;
            rotateNodesSeq.Insert(static_cast<float>(b - 1) * animDuration,
                                  tween::Tween::LocalMove(*_nodes[i], nodePositions[slot], duration).SetEase(easeMode));
        }
    }
    // The last step brings each node to its own slot, so the restart itself moves nothing.
    rotateNodesSeq.SetLoops(-1, tween::LoopType::Restart);
}

void NodedAnim::OnDisable() {
    rotateNodesSeq.Kill();
    for (size_t j = 0; j < _nodes.size(); ++j) _nodes[j]->SetLocalPosition(nodePositions[j]);
}

void NodedLinearMoveAnim::OnEnable() {
    engine::Log::Info(std::to_string(_nodes.size()));
    NodedAnim::OnEnable();
}

}  // namespace gameplay
