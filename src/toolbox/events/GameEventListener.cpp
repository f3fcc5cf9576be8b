/*
 * Joins and leaves channels through one helper, which is given the channel method to call as a
 * member pointer.
 */
#include "toolbox/events/GameEventListener.h"

namespace Norra::Toolbox {

namespace {
template <class Op>
void Pass(const std::vector<GameEvent*>& events, GameResponse& response, Op op) {
    // The same test runs on disabling, so a registered response must keep a configured call until
    // then to be taken out again.
    if (response.ConfiguredCallCount() == 0) return;
    for (GameEvent* e : events)
        if (e) (e->*op)(&response);
}
}  // namespace

void GameEventListener::OnEnable() {
    Pass(Events, PreEventResponse, &GameEvent::RegisterPreEventListener);
    Pass(Events, Response, &GameEvent::RegisterListener);
    Pass(Events, PostEventResponse, &GameEvent::RegisterPostEventListener);
}

void GameEventListener::OnDisable() {
    Pass(Events, PreEventResponse, &GameEvent::UnregisterPreEventListener);
    Pass(Events, Response, &GameEvent::UnregisterListener);
    Pass(Events, PostEventResponse, &GameEvent::UnregisterPostEventListener);
}

}  // namespace Norra::Toolbox
