/*
 * Raises a channel's three response lists in turn and removes single registrations from them.
 */
#include "toolbox/events/GameEvent.h"

#include <algorithm>

namespace Norra::Toolbox {

void GameEvent::Invoke() {
    // Each list is copied only when its own walk begins, so a response added to a later list here
    // still runs in this raise.
    Walk(_preEventListeners);
    Walk(_listeners);
    Walk(_postEventListeners);
}

void GameEvent::Walk(const std::vector<GameResponse*>& list) {
    if (list.empty()) return;
    const std::vector<GameResponse*> snapshot = list;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (*it) (*it)->Invoke();
}

void GameEvent::RemoveFirst(std::vector<GameResponse*>& list, GameResponse* response) {
    auto it = std::find(list.begin(), list.end(), response);
    if (it != list.end()) list.erase(it);
}

}  // namespace Norra::Toolbox
