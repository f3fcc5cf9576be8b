#pragma once
// A plain pool of behaviours of type T, owned by whoever uses it: idle items in a
// first-in-first-out queue, items in use in hand-out order, and optional hooks on creation,
// hand-out and release. Activating and deactivating items is left to the hooks.
//
//   ObjectPool<Bullet> bullets(bulletTemplate, 4,
//       [](Bullet* b) { b->Owner()->SetActive(false); },     // each new copy
//       [](Bullet* b) { b->Owner()->SetActive(true); },      // each hand-out
//       [](Bullet* b) { b->Owner()->SetActive(false); });    // each release
//   Bullet* b = bullets.GetItem();
//   bullets.ReleaseItem(b);
//
// Releasing an item twice, or one that is not in use, is ignored. Items destroyed by someone
// else are skipped; a template destroyed under the pool leaves GetItem null (and an error
// logged) once no idle item is left. The pool never destroys items. Main thread only.

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeName.h"

namespace Norra::Toolbox {

template <class T>
class IObjectPool {
public:
    virtual ~IObjectPool() = default;
    virtual int ActiveItemCount() const = 0;
    virtual int PassiveItemCount() const = 0;
    virtual const std::vector<T*>& ActiveItemList() const = 0;
    virtual T* GetItem() = 0;
    virtual void ReleaseItem(T* item) = 0;
    virtual void ReleaseAll() = 0;
};

template <class T>
class ObjectPool final : public IObjectPool<T> {
public:
    using Callback = std::function<void(T*)>;

    // Copies `itemTemplate` (the behaviour on a template object) `startPoolSize` times.
    ObjectPool(T* itemTemplate, int startPoolSize, Callback createItem = {}, Callback getItem = {},
               Callback releaseItem = {})
        : _itemTemplate(itemTemplate),
          _createItem(std::move(createItem)),
          _getItem(std::move(getItem)),
          _releaseItem(std::move(releaseItem)) {
        for (int i = 0; i < startPoolSize; ++i)
            if (T* item = CreateItem()) _passivePoolItems.emplace_back(item);
    }

    int ActiveItemCount() const override { return static_cast<int>(_activePoolItems.size()); }
    int PassiveItemCount() const override { return static_cast<int>(_passivePoolItems.size()); }
    // Items in use, in hand-out order (destroyed ones are dropped at the next GetItem or release).
    const std::vector<T*>& ActiveItemList() const override { return _activePoolItems; }

    // The front idle item, or a new copy when none is idle; null when no copy can be made.
    T* GetItem() override {
        DropDestroyed();
        T* item = nullptr;
        if (!_passivePoolItems.empty()) {
            item = _passivePoolItems.front().Get();
            _passivePoolItems.pop_front();
        } else {
            item = CreateItem();
            if (!item) return nullptr;
        }
        _activePoolItems.push_back(item);
        _activeRefs.emplace_back(item);
        if (_getItem) _getItem(item);
        return item;
    }

    void ReleaseItem(T* item) override {
        DropDestroyed();
        auto it = std::find(_activePoolItems.begin(), _activePoolItems.end(), item);
        if (!item || it == _activePoolItems.end()) return;
        _activeRefs.erase(_activeRefs.begin() + (it - _activePoolItems.begin()));
        _activePoolItems.erase(it);
        _passivePoolItems.emplace_back(item);
        if (_releaseItem) _releaseItem(item);
    }

    // Releases the items in use from the last handed out to the first.
    void ReleaseAll() override {
        DropDestroyed();
        while (!_activePoolItems.empty()) ReleaseItem(_activePoolItems.back());
    }

private:
    T* CreateItem() {
        T* original = _itemTemplate.Get();
        if (!original) {
            engine::Log::Error("[ObjectPool] The template of the pool of " + engine::TypeNameOf<T>() + " is gone");
            return nullptr;
        }
        engine::SceneObject* copy = engine::Instantiate(original->Owner());
        T* item = copy->template GetBehaviour<T>();
        if (item && _createItem) _createItem(item);
        return item;
    }

    void DropDestroyed() {
        std::erase_if(_passivePoolItems, [](const engine::Ref<T>& r) { return !r; });
        for (size_t i = _activeRefs.size(); i-- > 0;) {
            if (_activeRefs[i]) continue;
            _activeRefs.erase(_activeRefs.begin() + static_cast<std::ptrdiff_t>(i));
            _activePoolItems.erase(_activePoolItems.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    engine::Ref<T> _itemTemplate;
    std::deque<engine::Ref<T>> _passivePoolItems;
    std::vector<T*> _activePoolItems;
    std::vector<engine::Ref<T>> _activeRefs;  // the same items, to see which are destroyed
    Callback _createItem, _getItem, _releaseItem;
};

}  // namespace Norra::Toolbox
