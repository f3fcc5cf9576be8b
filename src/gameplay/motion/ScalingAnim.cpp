/*
 * Enabling the object snaps it to startScale and starts an endless two-step sequence: half of
 * animDuration to the scaled size, half back.
 */
#include "gameplay/motion/ScalingAnim.h"

namespace gameplay {

void ScalingAnim::OnEnable() {
    transform().SetLocalScale(startScale);
    scaleSeq = tween::Sequence::Create();
    scaleSeq.Append(tween::Tween::Scale(transform(), startScale * scaleAmount, animDuration / 2))
        .Append(tween::Tween::Scale(transform(), startScale, animDuration / 2));
    scaleSeq.SetLoops(-1, tween::LoopType::Restart);
}

}  // namespace gameplay
