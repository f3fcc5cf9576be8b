#pragma once
// Starts the game-analytics service and opens its gate for EventSender. The queued design events
// are not sent here: they go with the next queued-kind design event.

#include "platform/engine/NonOwning.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/events/Singleton.h"

namespace analytics {

class GAInit : public Norra::Toolbox::Singleton<GAInit> {
public:
    bool hasInitializeBeenCalled = false;
    NonOwning<Norra::Toolbox::GameEvent*> onGameAnalyticsInitialized = nullptr;

    bool HasInitializeBeenCalled() const { return hasInitializeBeenCalled; }
    void SetHasInitializeBeenCalled(bool v) { hasInitializeBeenCalled = v; }

    void Init();
};

}  // namespace analytics
