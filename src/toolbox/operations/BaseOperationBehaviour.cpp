/*
 * Logs the operation's name before raising the matching event, so the log line comes ahead of
 * whatever the listeners do.
 */
#include "toolbox/operations/BaseOperationBehaviour.h"

#include "platform/engine/Log.h"

namespace Norra::Toolbox {

void BaseOperationBehaviour::Begin() {
    engine::Log::Info("Operation begin " + Name());
    onBegin.Invoke();
}

void BaseOperationBehaviour::Complete() {
    engine::Log::Info("Operation complete " + Name());
    onComplete.Invoke();
}

}  // namespace Norra::Toolbox
