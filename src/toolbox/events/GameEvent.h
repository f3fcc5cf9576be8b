#pragma once
// The parameterless channel: three lists of responses (pre, normal, post), raised in that order,
// each walked from the last registration to the first over a snapshot of the list, so responses
// may register or unregister anything while it is raised.

#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Response.h"

namespace Norra::Toolbox {

using GameResponse = engine::Response<>;

class GameEvent : public engine::DataAsset {
public:
    void Invoke();

    void RegisterPreEventListener(GameResponse* response) { _preEventListeners.push_back(response); }
    void RegisterListener(GameResponse* response) { _listeners.push_back(response); }
    void RegisterPostEventListener(GameResponse* response) { _postEventListeners.push_back(response); }
    void UnregisterPreEventListener(GameResponse* response) { RemoveFirst(_preEventListeners, response); }
    void UnregisterListener(GameResponse* response) { RemoveFirst(_listeners, response); }
    void UnregisterPostEventListener(GameResponse* response) { RemoveFirst(_postEventListeners, response); }

    int PreEventListenerCount() const { return static_cast<int>(_preEventListeners.size()); }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }
    int PostEventListenerCount() const { return static_cast<int>(_postEventListeners.size()); }

private:
    static void RemoveFirst(std::vector<GameResponse*>& list, GameResponse* response);
    static void Walk(const std::vector<GameResponse*>& list);

    std::vector<GameResponse*> _preEventListeners;
    std::vector<GameResponse*> _listeners;
    std::vector<GameResponse*> _postEventListeners;
};

}  // namespace Norra::Toolbox
