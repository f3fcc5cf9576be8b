/*
 * Stacks changers and obstacles upward from a running top position, drawing them from pools and
 * returning passed ones. Loading fills the pools and places the first pair; after that each
 * placement call chooses an item in SpawnObject and positions it in PlaceCurrentObject, handing it
 * over through _currentObject. spawnedColorChanger decides which kind comes next, and spawnColor
 * carries the changer's colour to the choice of the obstacle above it. spawnedObstacleAmount
 * switches from the opening set to the main one. Awake must run before loading, as it gives the
 * pools their parent.
 */
#include "gameplay/field/ObstacleSpawn.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"

namespace gameplay {

using engine::Format;
using engine::Log;
using engine::SceneObject;

namespace {
constexpr int kDefaultFirstObstacleInx = 1;
}  // namespace

void ObstacleSpawn::Awake() {
    _startObstaclePool.parent = Owner();
    _obstaclePool.parent = Owner();
    _colorChangerPool.parent = Owner();
}

void ObstacleSpawn::Start() {
    if (!loaded_) PreviousObjectPos = StartPosition();  // a field placed before the first frame keeps its top
    started_ = true;
}

engine::Vector2 ObstacleSpawn::StartPosition() const {
    const SceneObject* start = startPoint ? startPoint.Get() : Owner();
    return start->transform().Position();
}

SceneObject* ObstacleSpawn::EndPointOf(SceneObject* item) {
    if (item->ChildCount() == 0) return item;
    SceneObject* last = item->GetChild(item->ChildCount() - 1);
    return last->ChildCount() > 0 ? last->GetChild(0) : item;
}

void ObstacleSpawn::OnGameplayLoaded() {
    if (loaded_) return;
    // Set before the checks below, so a start that fails is not tried again.
    loaded_ = true;
    if (!playerView) {
        Log::Error("The field cannot start without the ball's colours");
        return;
    }
    if (!started_) PreviousObjectPos = StartPosition();  // loaded before the first frame
    Log::Info("Started object spawning");
    _startObstaclePool.StartPool(startObstacles, 2);
    _obstaclePool.StartPool(obstacles, 2);
    _colorChangerPool.StartPool(colorChangers, 7);
    // A negative limit selects the main set from a count of 0 on, so the opening set is then not
    // used and needs no check.
    if (startObstacleLimit >= 0) ReportMissingColors(startObstacles, "opening");
    ReportMissingColors(obstacles, "main");

    firstObstacleInx = FirstObstacleIndex();
    if (firstObstacleInx < 0) return;
    // Made before the first changer, whose colour is chosen from those this obstacle holds. It is
    // not listed as active, so AddObstacleToPool does not recycle it.
    firstObstacle = InstantiateInactive(obstacles[firstObstacleInx], Owner());
    firstObstacle->transform().SetPosition({0, 0, 0});
    firstObstacle->transform().SetEulerAngles({0, 0, 0});

    PutRandomObstacle(true);
    _currentObject = firstObstacle->Owner();
    PlaceCurrentObject();
    // Placing the changer set this flag, but its obstacle now stands on top, so the next item must
    // be a changer.
    spawnedColorChanger = false;
}

// Uses the stored design if it exists, else design 1, else gives -1 and nothing is placed. With 3
// designs, a stored 5 falls back to 1.
int ObstacleSpawn::FirstObstacleIndex() {
    const int count = static_cast<int>(obstacles.size());
    auto valid = [&](int index) { return index >= 0 && index < count && obstacles[index]; };
    const int stored = engine::Prefs::GetInt("firstObstacleInx", kDefaultFirstObstacleInx);
    if (valid(stored)) return stored;
    if (!valid(kDefaultFirstObstacleInx)) {
        Log::Error(Format("The field cannot start: it has {0} obstacle designs and needs at least {1}", count,
                          kDefaultFirstObstacleInx + 1));
        return -1;
    }
    Log::Warning(Format("The stored firstObstacleInx {0} is not an obstacle design; the field starts with design {1}",
                        stored, kDefaultFirstObstacleInx));
    return kDefaultFirstObstacleInx;
}

void ObstacleSpawn::ReportMissingColors(const std::vector<Obstacle*>& set, const char* setName) const {
    if (!playerView) return;
    std::string missing;
    for (SingleColor color : playerView->PlayerColors) {
        bool found = std::any_of(set.begin(), set.end(), [&](const Obstacle* o) { return o && o->HasColor(color); });
        if (!found) missing += (missing.empty() ? "" : ", ") + std::string(NameOf(color));
    }
    if (!missing.empty())
        Log::Error(Format("The {0} obstacle set has no design in {1}: no obstacle can follow a changer of that colour",
                          setName, missing));
}

void ObstacleSpawn::PutRandomObstacle(bool isFirst) {
    SpawnObject(isFirst);
    PlaceCurrentObject();
}

void ObstacleSpawn::PlaceCurrentObject() {
    SceneObject* item = _currentObject;
    if (!item) return;
    SceneObject* end = EndPointOf(item);
    _currentEndPoint = end->transform().Position();
    // The gap is added to the item's own reach above its origin. With the old top at 10, a gap of
    // 1 and an end marker 3 above the origin, the item goes to 14 and the new top is 17.
    const float d = betweenSpace + (_currentEndPoint.y - item->transform().Position().y);
    item->transform().SetPosition({PreviousObjectPos.x, PreviousObjectPos.y + d, 0});
    // Enabled only after the move, so OnEnable handlers find the item in its place.
    item->SetActive(true);
    PreviousObjectPos = end->transform().Position();
}

ObjectPoolCustom<Obstacle>& ObstacleSpawn::GetObstaclePool() {
    Log::Info(Format("GetObstaclePool spawnedObstacleAmount:{0} startObstacleLimit:{1} bool:{2} ",
                     spawnedObstacleAmount, startObstacleLimit, UsesMainSet()));
    // With a limit of 2, the counts 0, 1 and 2 use the opening set, and the fourth obstacle taken
    // from a pool is the first of the main set.
    return UsesMainSet() ? _obstaclePool : _startObstaclePool;
}

const std::vector<Obstacle*>& ObstacleSpawn::GetObstacleList() {
    Log::Info(Format("GetObstacleList spawnedObstacleAmount:{0} startObstacleLimit:{1} bool:{2} ",
                     spawnedObstacleAmount, startObstacleLimit, UsesMainSet()));
    return UsesMainSet() ? obstacles : startObstacles;
}

void ObstacleSpawn::SpawnObject(bool isFirst) {
    Log::Info("Adding object to the scene!");
    if (!spawnedColorChanger) {
        SpawnColorChanger(isFirst);
        return;
    }
    Log::Info("Searching obstacle pool!");
    ObjectPoolCustom<Obstacle>& pool = GetObstaclePool();
    std::vector<size_t> suitable;
    for (size_t i = 0; i < pool.PoolList.size(); ++i)
        if (pool.PoolList[i]->HasColor(spawnColor)) suitable.push_back(i);

    if (!suitable.empty()) {
        const size_t index = suitable[engine::Random::Range(0, static_cast<int>(suitable.size()))];
        _currentObstacle = pool.PoolList[index];
        pool.PoolList.erase(pool.PoolList.begin() + static_cast<std::ptrdiff_t>(index));
        _currentObject = _currentObstacle->Owner();
        activeObstaclesList.push_back(_currentObstacle);
        if (activeObstaclesList.size() > kActiveWindow) activeObstaclesList.pop_front();
        ++spawnedObstacleAmount;
        Log::Info("Find suitable obstacle!");
    } else {
        const std::vector<Obstacle*>& designs = GetObstacleList();
        auto design = std::find_if(designs.begin(), designs.end(),
                                   [&](const Obstacle* o) { return o && o->HasColor(spawnColor); });
        if (design != designs.end()) {
            pool.AddToPool(InstantiateInactive(*design, Owner()));
            // spawnedColorChanger is still true and the count unchanged, so the second pass
            // searches the same pool for the same colour and can pick the new copy.
            SpawnObject(false);
            Log::Info("Spawned suitable obstacle!");
        } else {
            _currentObject = nullptr;  // nothing to place; the changer placed last stays where it is
        }
    }
    spawnedColorChanger = false;
}

void ObstacleSpawn::SpawnColorChanger(bool isFirst) {
    std::vector<SingleColor>& candidates = playerView->AvailableColors;
    candidates.clear();
    if (isFirst) {
        for (SingleColor color : playerView->PlayerColors)
            if (firstObstacle && firstObstacle->HasColor(color)) candidates.push_back(color);
    } else {
        // After Red, a ball with Blue, Green, Red and Yellow gets one of the other three.
        candidates = playerView->PlayerColors;
        auto previous = std::find(candidates.begin(), candidates.end(), spawnColor);
        if (previous != candidates.end()) candidates.erase(previous);
    }
    Log::Info("Searching color changer pool!");
    ColorChanger* changer = _colorChangerPool.GetFromPool(true);
    _currentObject = changer ? changer->Owner() : nullptr;
    // The flag stays false here, so the next call tries for a changer again instead of placing an
    // obstacle without one.
    if (!changer) {
        Log::Error("The field has no colour changer design");
        return;
    }
    if (!candidates.empty()) {
        Log::Info(Format("Previous Spawn Color:{0}", NameOf(spawnColor)));
        spawnColor = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
        Log::Info(Format("Post Spawn Color:{0}", NameOf(spawnColor)));
    }
    changer->ColorIndex = playerView->ColorIndexOf(spawnColor);
    Log::Info(Format("Spawned{0} color changer!", NameOf(spawnColor)));
    spawnedColorChanger = true;
    placedChangers_.push_back(changer);
}

void ObstacleSpawn::AddObstacleToPool(SceneObject* previousObstacleObject) {
    Obstacle* passed = previousObstacleObject ? previousObstacleObject->GetBehaviour<Obstacle>() : nullptr;
    if (!passed) return;
    // Searched from the newest end, because a reused obstacle can be listed more than once and its
    // latest placement counts.
    auto latest = std::find(activeObstaclesList.rbegin(), activeObstaclesList.rend(), passed);
    if (latest == activeObstaclesList.rend()) return;
    // Turns the reverse position into a forward one: the last of 5 entries gives 5 - 1 = 4, and
    // entry 2 is then recycled.
    const auto index = static_cast<std::ptrdiff_t>(activeObstaclesList.rend() - latest) - 1;
    if (index < 2) return;
    Obstacle* old = activeObstaclesList[static_cast<size_t>(index - 2)];
    if (!old->Owner()->ActiveSelf()) return;  // already back in its pool
    old->Owner()->SetActive(false);
    GetObstaclePool().AddToPool(old);
    RecycleChangersBelow(old->transform().Position().y);
    ++recycledObstacleAmount;
    Log::Info("Destroyed previous obstacle!");
}

void ObstacleSpawn::RecycleChangersBelow(float height) {
    // Changers are queued in the order they were placed, bottom to top, so the first one not below
    // the height ends the search.
    while (!placedChangers_.empty() && placedChangers_.front()->transform().Position().y < height) {
        ColorChanger* changer = placedChangers_.front();
        placedChangers_.pop_front();
        changer->Owner()->SetActive(false);
        _colorChangerPool.AddToPool(changer);
    }
}

void ObstacleSpawn::RefreshLastObstacle() {
    // Nothing is re-armed until an obstacle has come from a pool, as the first obstacle does not
    // set _currentObstacle.
    if (_currentObstacle) _currentObstacle->Init();
}

}  // namespace gameplay
