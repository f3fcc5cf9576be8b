/*
 * Logs each begin and completion with the operation's name, then raises the matching event, which
 * sequences listen to.
 */
#include "startup/operations/BaseOperationBehaviour.h"

#include "platform/engine/Log.h"

namespace startup {

void BaseOperationBehaviour::Begin() {
    engine::Log::Info("Operation begin " + Name());
    onBegin.Invoke();
}

void BaseOperationBehaviour::Complete() {
    engine::Log::Info("Operation complete " + Name());
    onComplete.Invoke();
}

}  // namespace startup
