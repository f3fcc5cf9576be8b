#pragma once
// Builds the obstacle field lazily: a changer and the first obstacle when the gameplay scene has
// loaded, then one changer and one obstacle on top for each checkpoint passed. Each obstacle holds
// the colour of the changer below it; consecutive changers give different colours. Obstacles two
// behind the one passed go back to their pool, and the changers below them with them.

#include <deque>
#include <vector>

#include "gameplay/ball/PlayerView.h"
#include "gameplay/data/SingleColor.h"
#include "gameplay/field/ColorChanger.h"
#include "gameplay/field/ObjectPoolCustom.h"
#include "gameplay/field/Obstacle.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"

namespace gameplay {

class ObstacleSpawn : public engine::Behaviour {
public:
    // How many obstacles of the passed ones stay listed for recycling.
    static constexpr size_t kActiveWindow = 16;

    engine::Vector2 PreviousObjectPos;
    NonOwning<PlayerView*> playerView = nullptr;
    engine::Ref<engine::SceneObject> startPoint;
    float betweenSpace = 1;
    int startObstacleLimit = 2;
    std::vector<ColorChanger*> colorChangers;
    int firstObstacleInx = 1;
    std::vector<Obstacle*> obstacles;
    std::vector<Obstacle*> startObstacles;

    NonOwning<engine::SceneObject*> _currentObject = nullptr;
    engine::Vector3 _currentEndPoint;
    NonOwning<Obstacle*> _currentObstacle = nullptr;
    NonOwning<Obstacle*> firstObstacle = nullptr;
    int spawnedObstacleAmount = 0;
    int recycledObstacleAmount = 0;
    SingleColor spawnColor = SingleColor::Blue;
    bool spawnedColorChanger = false;

    void Awake() override;
    void Start() override;

    // Fills the pools, reports design sets that lack a colour, and places the first changer and
    // the first obstacle; once per field (a second call does nothing).
    void OnGameplayLoaded();
    // Places the next item on top: a changer or an obstacle, alternately.
    void PutRandomObstacle(bool isFirst);
    // Answers a passed checkpoint: the obstacle taken two before the passed one is recycled.
    void AddObstacleToPool(engine::SceneObject* previousObstacleObject);
    // Re-arms the obstacle placed last.
    void RefreshLastObstacle();

    // The obstacles taken from the pools, oldest first, for the last kActiveWindow placements.
    const std::deque<Obstacle*>& ActiveObstacles() const { return activeObstaclesList; }
    ObjectPoolCustom<Obstacle>& StartObstaclePool() { return _startObstaclePool; }
    ObjectPoolCustom<Obstacle>& MainObstaclePool() { return _obstaclePool; }
    ObjectPoolCustom<ColorChanger>& ColorChangerPool() { return _colorChangerPool; }

    // The marker on top of a placed item: the first child of its last child (the item itself
    // when it has none).
    static engine::SceneObject* EndPointOf(engine::SceneObject* item);

private:
    void SpawnObject(bool isFirst);
    void SpawnColorChanger(bool isFirst);
    void PlaceCurrentObject();
    bool UsesMainSet() const { return spawnedObstacleAmount > startObstacleLimit; }
    ObjectPoolCustom<Obstacle>& GetObstaclePool();
    const std::vector<Obstacle*>& GetObstacleList();
    int FirstObstacleIndex();
    void ReportMissingColors(const std::vector<Obstacle*>& set, const char* setName) const;
    void RecycleChangersBelow(float height);
    engine::Vector2 StartPosition() const;

    ObjectPoolCustom<Obstacle> _startObstaclePool;
    ObjectPoolCustom<Obstacle> _obstaclePool;
    ObjectPoolCustom<ColorChanger> _colorChangerPool;
    std::deque<Obstacle*> activeObstaclesList;
    std::deque<ColorChanger*> placedChangers_;
    bool started_ = false;
    bool loaded_ = false;
};

}  // namespace gameplay
