#include "remoteconfig/FirebaseInit.h"

namespace remoteconfig {

void FirebaseInit::SetSendQueuedEventsHook(std::function<void()> hook) { sendQueuedEvents_ = std::move(hook); }

}  // namespace remoteconfig
