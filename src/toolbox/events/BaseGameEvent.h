/*
 * Carries typed values from channel assets to the behaviours that react to them. Enabling a
 * listener adds it to the channels it lists, a raise hands the value to the listener's Invoke and
 * from there to its response, and disabling takes it out again. Each channel also keeps a list of
 * location labels beside its listeners.
 */
#pragma once
// Typed channels and their listeners. Raising walks a snapshot of the listeners from the last
// registered to the first. A listener behaviour joins its channels while it is enabled.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Response.h"
#include "platform/engine/Scene.h"

namespace Norra::Toolbox {

// What a channel needs from a listener. The label must read the same at registering and
// unregistering, because the channel finds it again by its text.
template <class T>
class IGameEventListener {
public:
    virtual ~IGameEventListener() = default;
    virtual void Invoke(T t) = 0;
    virtual std::string AssetLocation() const = 0;
};

template <class T>
class BaseGameEvent : public engine::DataAsset {
public:
    void Invoke(T t) {
        // The copy keeps the walk valid when a listener registers or unregisters during it. One
        // added meanwhile waits for the next raise; one removed meanwhile is still called, so it
        // must stay alive until the walk ends.
        const std::vector<IGameEventListener<T>*> snapshot = _listeners;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) (*it)->Invoke(t);
    }
    void RegisterListener(IGameEventListener<T>* listener) {
        // Duplicates are kept: a listener registered twice is called twice per raise and has to be
        // unregistered twice.
        _listeners.push_back(listener);
        _assetLocations.push_back(listener->AssetLocation());
    }
    void UnregisterListener(IGameEventListener<T>* listener) {
        auto it = std::find(_listeners.begin(), _listeners.end(), listener);
        if (it != _listeners.end()) _listeners.erase(it);
        // Listeners on the same object share a label, so this removes the first equal text,
        // whichever of them added it.
        auto loc = std::find(_assetLocations.begin(), _assetLocations.end(), listener->AssetLocation());
        if (loc != _assetLocations.end()) _assetLocations.erase(loc);
    }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }
    const std::vector<std::string>& AssetLocations() const { return _assetLocations; }

private:
    // Non-owning: a listener has to unregister before it is destroyed.
    std::vector<IGameEventListener<T>*> _listeners;
    std::vector<std::string> _assetLocations;
};

// "<scene name>/<root object name>/<own object name>" of a behaviour.
std::string AssetLocationOf(const engine::Behaviour& behaviour);

template <class T, class TGameEvent>
class BaseGameEventListener : public engine::Behaviour, public IGameEventListener<T> {
public:
    std::vector<TGameEvent*> events;
    engine::Response<T> response;

    void Invoke(T t) override { response.Invoke(t); }
    std::string AssetLocation() const override { return AssetLocationOf(*this); }

    // Both hooks walk the same list, so `events` must not change while the listener is enabled.
    void OnEnable() override {
        for (TGameEvent* e : events)
            if (e) e->RegisterListener(this);
    }
    void OnDisable() override {
        for (TGameEvent* e : events)
            if (e) e->UnregisterListener(this);
    }
};

class BoolGameEvent : public BaseGameEvent<bool> {};
class IntGameEvent : public BaseGameEvent<int> {};
class FloatGameEvent : public BaseGameEvent<float> {};
// The text is passed by value, so each listener gets its own copy.
class StringGameEvent : public BaseGameEvent<std::string> {};
class SceneObjectGameEvent : public BaseGameEvent<engine::SceneObject*> {};

class BoolGameEventListener : public BaseGameEventListener<bool, BoolGameEvent> {};
class IntGameEventListener : public BaseGameEventListener<int, IntGameEvent> {};
class FloatGameEventListener : public BaseGameEventListener<float, FloatGameEvent> {};
class StringGameEventListener : public BaseGameEventListener<std::string, StringGameEvent> {};
class SceneObjectGameEventListener : public BaseGameEventListener<engine::SceneObject*, SceneObjectGameEvent> {};

}  // namespace Norra::Toolbox
