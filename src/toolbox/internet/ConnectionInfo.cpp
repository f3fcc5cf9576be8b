/*
 * Stores the new connection state before raising the event, so listeners read it.
 */
#include "toolbox/internet/ConnectionInfo.h"

namespace Norra::Toolbox {

void ConnectionInfo::SetConnectionAvailable(bool value) {
    _connectionAvailable = value;
    if (value && onConnectionAvailable) onConnectionAvailable->Invoke();
}

}  // namespace Norra::Toolbox
