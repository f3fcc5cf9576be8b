/*
 * Keeps one queue of copies per tag, holding those in use as well as the idle ones. SpawnFromPool
 * takes a copy through NextCopy, places and activates it, and puts it at the back of the same
 * queue. No release call exists: the active state of the front copy decides whether it is reused
 * or a new one is made.
 */
#include "toolbox/pools/ObjectPooling.h"

#include "platform/engine/Log.h"

namespace Norra::Toolbox {

void ObjectPooling::Start() {
    _poolDictionary.clear();
    for (const Pool& pool : pools) {
        if (_poolDictionary.contains(pool.tag)) {
            engine::Log::Error("[ObjectPooling] Two pools have the tag " + pool.tag + "; the second is not made");
            continue;
        }
        auto& queue = _poolDictionary[pool.tag];
        for (int i = 0; i < pool.size; ++i)
            if (engine::SceneObject* copy = NewCopy(pool.tag)) queue.emplace_back(copy);
    }
}

// Uses the first pool with the tag, the same one Start built the queue from, so later copies match
// the first ones. The caller must queue the result.
engine::SceneObject* ObjectPooling::NewCopy(const std::string& poolTag) {
    for (const Pool& pool : pools) {
        if (pool.tag != poolTag) continue;
        if (!pool.objectTemplate) {
            engine::Log::Error("[ObjectPooling] The template of pool " + poolTag + " is gone");
            return nullptr;
        }
        engine::SceneObject* copy = engine::Instantiate(pool.objectTemplate.Get(), pool.startParent.Get());
        copy->SetActive(false);
        return copy;
    }
    return nullptr;
}

engine::SceneObject* ObjectPooling::NextCopy(const std::string& poolTag,
                                             std::deque<engine::Ref<engine::SceneObject>>& queue) {
    while (!queue.empty() && !queue.front()) queue.pop_front();  // destroyed by their users
    if (queue.empty()) return nullptr;
    // Only the front copy, queued longest ago, is looked at. With A active in front of an idle B,
    // a new C is made and the queue becomes A, B, C.
    if (queue.front()->ActiveInHierarchy()) return NewCopy(poolTag);
    engine::SceneObject* copy = queue.front().Get();
    queue.pop_front();
    return copy;
}

engine::SceneObject* ObjectPooling::SpawnFromPool(const std::string& poolTag, engine::Vector3 position,
                                                  engine::SceneObject* newParent) {
    auto found = _poolDictionary.find(poolTag);
    if (found == _poolDictionary.end()) {
        engine::Log::Error("[ObjectPooling] Pool with tag " + poolTag + " doesn't exist.");
        return nullptr;
    }
    engine::SceneObject* copy = NextCopy(poolTag, found->second);
    if (!copy) {
        engine::Log::Error("[ObjectPooling] Pool with tag " + poolTag + " has no copy to hand out.");
        return nullptr;
    }
    // The parent must be set before the position, which is local to it. Without a new parent, a
    // reused copy stays under the parent it already has.
    if (newParent) copy->SetParent(newParent, true);
    copy->transform().SetLocalPosition(position);
    copy->SetActive(true);
    // NextCopy has removed a reused copy from the front and a new one was not queued yet, so each
    // stands in the queue once.
    found->second.emplace_back(copy);
    return copy;
}

void ObjectPooling::DisablePool(const std::string& poolTag) {
    auto found = _poolDictionary.find(poolTag);
    if (found == _poolDictionary.end()) return;
    for (const auto& copy : found->second)
        if (copy) copy->SetActive(false);
}

int ObjectPooling::QueuedCount(const std::string& poolTag) const {
    auto found = _poolDictionary.find(poolTag);
    return found == _poolDictionary.end() ? 0 : static_cast<int>(found->second.size());
}

}  // namespace Norra::Toolbox
