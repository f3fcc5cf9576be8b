#pragma once
// What the connectivity checker knows: whether the internet was reached, the last ping result,
// and the last network time. Main thread.

#include <optional>

#include "platform/engine/Clock.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/GameEvent.h"

namespace Norra::Toolbox {

class ConnectionInfo {
public:
    NonOwning<GameEvent*> onConnectionAvailable = nullptr;  // scene data
    bool _connectionAvailable = false;
    bool _hasPingResult = false;
    std::optional<engine::SystemTime> _internetDate;  // local time

    bool ConnectionAvailable() const { return _connectionAvailable; }
    // Raises onConnectionAvailable whenever the value is true, also when it already was.
    void SetConnectionAvailable(bool value);
    bool HasPingResult() const { return _hasPingResult; }
    void SetHasPingResult(bool value) { _hasPingResult = value; }
    const std::optional<engine::SystemTime>& InternetDate() const { return _internetDate; }
    void SetInternetDate(std::optional<engine::SystemTime> value) { _internetDate = value; }
};

}  // namespace Norra::Toolbox
