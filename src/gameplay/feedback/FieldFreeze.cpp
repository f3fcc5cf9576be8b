/*
 * Freezing records what is moving under the field and halts it; thawing restores from those
 * records and empties them, so repeated calls of either do nothing.
 */
#include "gameplay/feedback/FieldFreeze.h"

#include "gameplay/motion/NodedAnim.h"
#include "gameplay/motion/ScalingAnim.h"

namespace gameplay {

void FieldFreeze::Freeze() {
    if (frozen_ || !field) return;
    frozen_ = true;
    for (auto* animator : field->GetBehavioursInChildren<engine::Animator>()) {
        animators_.push_back({animator, animator->Speed()});
        animator->SetSpeed(0);
    }
    auto hold = [this](tween::Sequence& sequence) {
        // A sequence that was already paused is not recorded, so Thaw does not start it.
        if (!sequence.IsPlaying()) return;
        sequence.Pause();
        sequences_.push_back(sequence);
    };
    for (auto* noded : field->GetBehavioursInChildren<NodedAnim>()) hold(noded->rotateNodesSeq);
    for (auto* pulse : field->GetBehavioursInChildren<ScalingAnim>()) hold(pulse->scaleSeq);
}

void FieldFreeze::Thaw() {
    if (!frozen_) return;
    frozen_ = false;
    // A speed other than 0 was set during the freeze and wins over the stored one.
    for (Stopped& s : animators_)
        if (s.animator && s.animator->Speed() == 0) s.animator->SetSpeed(s.speed);
    for (tween::Sequence& sequence : sequences_) sequence.Play();
    animators_.clear();
    sequences_.clear();
}

}  // namespace gameplay
