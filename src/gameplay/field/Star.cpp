/*
 * Collecting raises the channel first and hides the star last; without a channel it only hides.
 */
#include "gameplay/field/Star.h"

namespace gameplay {

void Star::Collect() {
    if (onStarCollected) onStarCollected->Invoke();
    Owner()->SetActive(false);
}

}  // namespace gameplay
