#pragma once
// A scene-wide pool of scene objects (a singleton): named first-in-first-out queues of inactive
// copies of templates. A copy goes back to its pool by being deactivated by its user; a copy
// still active is never handed out twice (the queue grows instead).
//
//   auto* pooling = poolObject->AddBehaviour<ObjectPooling>();
//   pooling->pools = {{"Coin", coinTemplate, coinParent, 8}};
//   ...                                                      // after its first frame
//   SceneObject* coin = ObjectPooling::Instance()->SpawnFromPool("Coin", {0, 2, 0});
//   coin->SetActive(false);                                  // done with it
//
// A tag no pool has, or a pool that cannot make a copy (size 0 at start, its template
// destroyed), hands out nothing: SpawnFromPool logs an error and returns null. Two pools with one
// tag: the second is refused with an error, the others are made. Copies destroyed by their users
// are dropped from the queue. Main thread only; the pool never destroys a copy.

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "toolbox/events/Singleton.h"

namespace Norra::Toolbox {

struct Pool {
    std::string tag;
    engine::Ref<engine::SceneObject> objectTemplate;  // what is copied (engine::MakeTemplate)
    engine::Ref<engine::SceneObject> startParent;     // parent of new copies (none: a scene root)
    int size = 0;                                     // copies made at start; at least 1
};

class ObjectPooling : public Singleton<ObjectPooling> {
public:
    std::vector<Pool> pools;  // scene data

    // Builds the queues: for each pool in order, `size` new inactive copies.
    void Start() override;

    // The next copy of `poolTag`: re-parented under `newParent` (keeping its world placement)
    // when one is given, placed at local `position`, activated and queued at the back. Null, with
    // an error logged, when the tag cannot hand out a copy.
    engine::SceneObject* SpawnFromPool(const std::string& poolTag, engine::Vector3 position,
                                       engine::SceneObject* newParent = nullptr);
    // Deactivates every copy of the tag's queue.
    void DisablePool(const std::string& poolTag);

    bool HasPool(const std::string& poolTag) const { return _poolDictionary.contains(poolTag); }
    // Copies in the tag's queue (0 for an unknown tag).
    int QueuedCount(const std::string& poolTag) const;

private:
    engine::SceneObject* NewCopy(const std::string& poolTag);
    engine::SceneObject* NextCopy(const std::string& poolTag, std::deque<engine::Ref<engine::SceneObject>>& queue);

    std::unordered_map<std::string, std::deque<engine::Ref<engine::SceneObject>>> _poolDictionary;
};

}  // namespace Norra::Toolbox
