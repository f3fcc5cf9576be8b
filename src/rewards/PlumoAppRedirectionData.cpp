/*
 * Overwrites every field of the saved invitation settings, then saves them.
 */
#include "rewards/PlumoAppRedirectionData.h"

namespace rewards {

void PlumoAppRedirectionData::SetConfig(const PlumoAppRedirectionConfig& config) {
    SavedData().config = config;
    SaveManual();
}

}  // namespace rewards
