#pragma once
// A simple pool of copies of behaviour templates. Idle copies are inactive children of the
// pool's parent; a dry pool makes one more copy of its fallback template.

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace gameplay {

// An inactive copy of the object that holds `original`, under `parent`; its behaviours wake
// when it is first activated.
template <class T>
T* InstantiateInactive(const T* original, engine::SceneObject* parent) {
    engine::SceneObject* copy = nullptr;
    {
        engine::BuildScope scope;
        copy = engine::Instantiate(original->Owner(), parent);
        if (copy) copy->SetActive(false);
    }
    return copy ? copy->template GetBehaviour<T>() : nullptr;
}

template <class T>
class ObjectPoolCustom {
public:
    std::vector<T*> PoolList;
    // Where the copies live.
    NonOwning<engine::SceneObject*> parent = nullptr;

    // Fills the pool with `startAmountPerEach` copies of each template, in list order, and picks
    // the fallback template at random.
    void StartPool(const std::vector<T*>& templates, int startAmountPerEach) {
        engine::Log::Info(std::to_string(templates.size()));
        for (T* original : templates) {
            for (int i = 0; i < startAmountPerEach && original; ++i) AddToPool(InstantiateInactive(original, parent));
            fallback_ = templates[engine::Random::Range(0, static_cast<int>(templates.size()))];
            engine::Log::Info(fallback_ == nullptr ? "True" : "False");
        }
    }

    // The last idle item, or with `isRandom` any idle item but the last (the only one when there
    // is one). Null when the pool is dry and has no fallback template.
    T* GetFromPool(bool isRandom) {
        if (PoolList.empty() && fallback_) AddToPool(InstantiateInactive(fallback_, parent));
        if (PoolList.empty()) return nullptr;
        int index = static_cast<int>(PoolList.size()) - 1;
        if (isRandom) index = engine::Random::Range(0, index);
        T* item = PoolList[index];
        PoolList.erase(PoolList.begin() + index);
        return item;
    }

    void AddToPool(T* item) {
        if (item) PoolList.push_back(item);
    }

    T* Fallback() const { return fallback_; }

private:
    NonOwning<T*> fallback_ = nullptr;
};

}  // namespace gameplay
