/*
 * Sets the new play count in memory, reports it and then saves it.
 */
#include "rewards/PlayDataSO.h"

#include "platform/engine/Log.h"
#include "rewards/PlumoPostRequestSender.h"

namespace rewards {

void PlayDataSO::SetPlayAmount(int value) {
    SavedData().PlayAmount = value;
    // A failed report is caught here so that the save below still runs.
    try {
        if (auto* sender = PlumoPostRequestSender::Instance())
            sender->SendPostRequest("play_count", static_cast<float>(value), "");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[PlayDataSO] play_count report failed: ") + e.what());
    }
    SaveManual();
}

}  // namespace rewards
