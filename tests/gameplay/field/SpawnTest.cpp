/*
 * Drives the obstacle spawner through loading, placing and recycling, and reads the resulting
 * field from its public state. A placement call puts down either a colour changer or an obstacle,
 * by turns, so the tests mostly call PutRandomObstacle in pairs. The spawner carries spawnColor
 * and spawnedColorChanger from the first call of a pair to the second, and some tests set both by
 * hand to force a case. AddObstacleToPool stands for a passed checkpoint and returns older
 * obstacles to the pool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FieldKit.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"

using fieldkit::kFourColors;
using gameplay::ColorChanger;
using gameplay::ObstacleSpawn;
using gameplay::Obstacle;
using gameplay::SingleColor;

namespace {
struct SpawnTest : ::testing::Test {
    engine::HeadlessRunner run;
    ObstacleSpawn* field = nullptr;

    // The seed is set before the spawner is built, so the draws made while loading repeat from run
    // to run. The frame step must come before OnGameplayLoaded to give the usual order; one test
    // below turns that order round. A second call in the same test builds another spawner and
    // points field at it.
    void Load(const fieldkit::Designs& designs, int startObstacleLimit = 2) {
        engine::Random::InitState(7);
        field = fieldkit::MakeSpawner(designs, startObstacleLimit);
        run.Step(1);  // Start
        field->OnGameplayLoaded();
    }
    // What a passed checkpoint does to the field.
    void PassCheckpoint(Obstacle* obstacle) {
        field->AddObstacleToPool(obstacle->Owner());
        // One call places a changer and the other an obstacle, so each passed checkpoint adds one
        // full pair.
        field->PutRandomObstacle(false);
        field->PutRandomObstacle(false);
    }
    std::vector<ColorChanger*> ActiveChangers() const {
        std::vector<ColorChanger*> out;
        for (auto* c : field->Owner()->GetBehavioursInChildren<ColorChanger>()) out.push_back(c);
        return out;
    }
    // Placed items (active children of the field) from the bottom up.
    std::vector<engine::SceneObject*> Column() const {
        std::vector<engine::SceneObject*> items;
        for (int i = 0; i < field->Owner()->ChildCount(); ++i)
            if (field->Owner()->GetChild(i)->ActiveSelf()) items.push_back(field->Owner()->GetChild(i));
        // Pooled copies are children of the field too and can be placed in any order, so child
        // order says nothing about height.
        std::sort(items.begin(), items.end(), [](auto* a, auto* b) {
            return a->transform().Position().y < b->transform().Position().y;
        });
        return items;
    }
};
}  // namespace

TEST_F(SpawnTest, LoadPlacesAChangerOfTheFirstObstaclesColoursThenTheFirstObstacle) {
    fieldkit::Designs designs = fieldkit::FourColorDesigns();
    // The first obstacle comes from main design 1 by default, so narrowing this design to two
    // colours limits what the first changer may give.
    designs.main[1] = {SingleColor::Red, SingleColor::Yellow};
    Load(designs);
    auto column = Column();
    ASSERT_EQ(column.size(), 2u);
    auto* changer = column[0]->GetBehaviour<ColorChanger>();
    ASSERT_NE(changer, nullptr);
    EXPECT_EQ(column[1], field->firstObstacle->Owner());
    EXPECT_EQ(field->firstObstacle->Name(), "Main1(Clone)");
    EXPECT_TRUE(field->spawnColor == SingleColor::Red || field->spawnColor == SingleColor::Yellow);
    EXPECT_EQ(changer->ColorIndex, static_cast<int>(field->spawnColor));
    EXPECT_EQ(field->playerView->AvailableColors, (std::vector<SingleColor>{SingleColor::Red, SingleColor::Yellow}));
    // Stacked betweenSpace apart: changer base (0.3 below its pivot) 1 above the start point,
    // obstacle base (1 below its pivot) 1 above the changer's end point.
    EXPECT_FLOAT_EQ(column[0]->transform().Position().y, 1.3f);
    // The changer's pivot is at 1.3 and its end point 0.3 higher; a gap of 1 and the obstacle's
    // lower half of 1 bring the pivot to 3.6.
    EXPECT_FLOAT_EQ(column[1]->transform().Position().y, 1.3f + 0.3f + 1 + 1);
    // The top of the stack is the obstacle's end point: pivot 3.6 plus half height 1.
    EXPECT_FLOAT_EQ(field->PreviousObjectPos.y, 4.6f);
    EXPECT_EQ(field->spawnedObstacleAmount, 0);  // the first obstacle is not pooled
    EXPECT_TRUE(field->ActiveObstacles().empty());
    // Three opening designs give six copies and four main designs give eight, two of each. The
    // main count is still full because the first obstacle was made apart from the pool.
    EXPECT_EQ(field->StartObstaclePool().PoolList.size(), 6u);
    EXPECT_EQ(field->MainObstaclePool().PoolList.size(), 8u);
    EXPECT_EQ(field->ColorChangerPool().PoolList.size(), 6u);  // seven made, one placed
    EXPECT_TRUE(run.Logs().Contains("Started object spawning"));
}

TEST_F(SpawnTest, TheFieldIsBuiltOnceFromTheStartPointEvenWhenLoadedBeforeTheFirstFrame) {
    engine::Random::InitState(7);
    field = fieldkit::MakeSpawner(fieldkit::FourColorDesigns());
    field->startPoint->transform().SetPosition({0, 2, 0});
    // With no frame stepped yet, this call has to build the field by itself. The Start that runs
    // later, in the step below, must then leave the field as it is.
    field->OnGameplayLoaded();  // before Start
    const auto column = Column();
    EXPECT_FLOAT_EQ(column[0]->transform().Position().y, 2 + 1.3f);
    const int objects = field->Owner()->ChildCount();
    const engine::Vector2 top = field->PreviousObjectPos;
    field->OnGameplayLoaded();
    run.Step(1);
    field->OnGameplayLoaded();
    EXPECT_EQ(field->Owner()->ChildCount(), objects);
    EXPECT_EQ(Column(), column);
    EXPECT_EQ(run.Logs().Count("Started object spawning"), 1);
    // Start keeps the top of the placed field: the next items stack above the first obstacle.
    EXPECT_EQ(field->PreviousObjectPos, top);
    field->PutRandomObstacle(false);
    field->PutRandomObstacle(false);
    const auto grown = Column();
    ASSERT_EQ(grown.size(), 4u);
    EXPECT_EQ(grown[1], column[1]);
    // The new changer's pivot is a gap of 1 plus its own 0.3 above the old top.
    EXPECT_FLOAT_EQ(grown[2]->transform().Position().y, top.y + 1.3f);
    EXPECT_GT(grown[3]->transform().Position().y, grown[2]->transform().Position().y);
}

TEST_F(SpawnTest, OpeningSetServesTheFirstLimitPlusOneObstaclesThenTheMainSet) {
    Load(fieldkit::FourColorDesigns(), 2);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        field->PutRandomObstacle(false);
        field->PutRandomObstacle(false);
        // Read after the second call of the pair, when the obstacle is down. Four letters are
        // enough to tell "Opening" copies from "Main" ones.
        names.push_back(field->_currentObstacle->Name().substr(0, 4));
    }
    // The count before each obstacle is 0, 1, 2, then 3. The main set takes over when the count
    // exceeds the limit: 2 > 2 is false and 3 > 2 is true, as the two log lines show.
    EXPECT_EQ(names, (std::vector<std::string>{"Open", "Open", "Open", "Main"}));
    EXPECT_TRUE(run.Logs().Contains("GetObstaclePool spawnedObstacleAmount:2 startObstacleLimit:2 bool:False "));
    EXPECT_TRUE(run.Logs().Contains("GetObstaclePool spawnedObstacleAmount:3 startObstacleLimit:2 bool:True "));
}

TEST_F(SpawnTest, ChangersNeverRepeatAndEachObstacleHoldsTheColourBelowIt) {
    // Each colour occurs in two of the four main designs, so a match exists for any changer, yet
    // half the designs would be wrong. A spawner that ignored the colour would soon fail in forty
    // rounds.
    fieldkit::Designs designs{{kFourColors},
                              {{SingleColor::Blue, SingleColor::Green},
                               {SingleColor::Red, SingleColor::Yellow},
                               {SingleColor::Blue, SingleColor::Red},
                               {SingleColor::Green, SingleColor::Yellow}}};
    Load(designs, 0);
    SingleColor previous = field->spawnColor;
    for (int i = 0; i < 40; ++i) {
        field->PutRandomObstacle(false);
        EXPECT_NE(field->spawnColor, previous);
        // Three of the four colours stay available, which fits the previous colour being barred.
        EXPECT_EQ(field->playerView->AvailableColors.size(), 3u);
        previous = field->spawnColor;
        field->PutRandomObstacle(false);
        EXPECT_TRUE(field->_currentObstacle->HasColor(field->spawnColor));
        // Handing each obstacle back keeps copies returning to the pool during the run.
        field->AddObstacleToPool(field->_currentObstacle->Owner());
    }
}

TEST_F(SpawnTest, PoolGrowsByOneCopyOfTheFirstMatchingDesignWhenEveryIdleCopyIsInUse) {
    fieldkit::Designs designs{{kFourColors}, {kFourColors, {SingleColor::Blue, SingleColor::Green}}};
    // A limit of -1 puts the main set in use from the first pooled obstacle, since a count of 0
    // already exceeds it.
    Load(designs, -1);
    // Take every idle main copy out of play but one of the partial design.
    auto& pool = field->MainObstaclePool().PoolList;
    std::erase_if(pool, [](Obstacle* o) { return o->ObstacleColors.size() == 4; });
    pool.resize(1);
    // Acts as if a red changer had just been placed. The next call must then place an obstacle
    // with red, which the one idle blue and green copy lacks.
    field->spawnColor = SingleColor::Red;
    field->spawnedColorChanger = true;
    const int copiesBefore = field->Owner()->ChildCount();
    field->PutRandomObstacle(false);
    // Idle copies count as children too, so a rise of exactly one means that one new copy was
    // made, not that an idle one was woken.
    EXPECT_EQ(field->Owner()->ChildCount(), copiesBefore + 1);
    EXPECT_EQ(field->_currentObstacle->Name(), "Main0(Clone)");
    EXPECT_TRUE(field->_currentObstacle->Owner()->ActiveSelf());
    EXPECT_EQ(pool.size(), 1u);  // the partial design is still idle
    EXPECT_TRUE(run.Logs().Contains("Spawned suitable obstacle!"));
}

TEST_F(SpawnTest, RecyclingStartsAtTheThirdPooledObstacleAndReArmsTheObstacle) {
    Load(fieldkit::FourColorDesigns(), 0);
    field->AddObstacleToPool(field->firstObstacle->Owner());  // not pooled: nothing
    std::vector<Obstacle*> pooled;
    for (int i = 0; i < 3; ++i) {
        field->PutRandomObstacle(false);
        field->PutRandomObstacle(false);
        pooled.push_back(field->_currentObstacle);
    }
    // Recycling runs two obstacles behind: passing the first and second returns nothing, and
    // passing the third returns the first. The second stays active meanwhile.
    field->AddObstacleToPool(pooled[0]->Owner());
    field->AddObstacleToPool(pooled[1]->Owner());
    EXPECT_EQ(field->recycledObstacleAmount, 0);
    pooled[0]->stars[0]->SetActive(false);  // its star was taken
    field->AddObstacleToPool(pooled[2]->Owner());
    EXPECT_EQ(field->recycledObstacleAmount, 1);
    EXPECT_FALSE(pooled[0]->Owner()->ActiveSelf());
    EXPECT_TRUE(pooled[1]->Owner()->ActiveSelf());
    auto& main = field->MainObstaclePool().PoolList;
    EXPECT_EQ(main.back(), pooled[0]);  // an opening copy joins the main pool after the opening
    EXPECT_TRUE(run.Logs().Contains("Destroyed previous obstacle!"));
    // Passing the same checkpoint again recycles nothing more.
    field->AddObstacleToPool(pooled[2]->Owner());
    EXPECT_EQ(field->recycledObstacleAmount, 1);

    // Taken again, it comes back with its star.
    main.erase(main.begin(), main.end() - 1);
    field->PutRandomObstacle(false);
    field->PutRandomObstacle(false);
    EXPECT_EQ(field->_currentObstacle, pooled[0]);
    EXPECT_TRUE(pooled[0]->stars[0]->ActiveSelf());
}

TEST_F(SpawnTest, ALongRunKeepsTheNumberOfObjectsFlat) {
    Load(fieldkit::FourColorDesigns(), 2);
    int childrenAfterWarmUp = 0;
    for (int i = 0; i < 400; ++i) {
        // No pooled obstacle is current before the first round, so that round passes the first
        // obstacle instead.
        PassCheckpoint(field->_currentObstacle ? field->_currentObstacle : field->firstObstacle);
        // By now the pools have made what extra copies they need. An equal child count after 400
        // rounds shows that later placements reuse idle copies.
        if (i == 20) childrenAfterWarmUp = field->Owner()->ChildCount();
    }
    EXPECT_EQ(field->Owner()->ChildCount(), childrenAfterWarmUp);
    EXPECT_LE(field->ActiveObstacles().size(), ObstacleSpawn::kActiveWindow);
    EXPECT_LE(Column().size(), 8u);  // a few obstacles and changers in play, the rest idle
}

TEST_F(SpawnTest, AnInvalidStoredFirstObstacleFallsBackToTheDefaultWithOneWarning) {
    // With four main designs the valid indexes are 0 to 3, so these values lie below and above the
    // range. Each round clears the log so that it counts its own warning alone.
    for (int stored : {-1, 7, 1000}) {
        engine::Prefs::SetInt("firstObstacleInx", stored);
        run.Logs().Clear();
        Load(fieldkit::FourColorDesigns());
        EXPECT_EQ(field->firstObstacleInx, 1) << stored;
        EXPECT_EQ(field->firstObstacle->Name(), "Main1(Clone)");
        EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 1) << stored;
    }
    engine::Prefs::SetInt("firstObstacleInx", 3);
    Load(fieldkit::FourColorDesigns());
    EXPECT_EQ(field->firstObstacle->Name(), "Main3(Clone)");
}

TEST_F(SpawnTest, ASetLackingAColourIsReportedOnceAtLoadAndThatPlacementIsSkipped) {
    fieldkit::Designs designs{{kFourColors},
                              {kFourColors, {SingleColor::Blue, SingleColor::Green}}};
    // With yellow taken out of design 0 and absent from design 1, no main design can follow a
    // yellow changer.
    designs.main[0] = {SingleColor::Blue, SingleColor::Green, SingleColor::Red};
    Load(designs, -1);
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(run.Logs().Contains("The main obstacle set has no design in Yellow"));

    field->spawnColor = SingleColor::Yellow;
    field->spawnedColorChanger = true;
    auto before = Column();
    engine::Vector2 top = field->PreviousObjectPos;
    field->PutRandomObstacle(false);
    EXPECT_EQ(Column(), before);  // nothing placed, nothing moved
    EXPECT_EQ(field->PreviousObjectPos, top);
    // The turn passes to a changer even though no obstacle was placed, so the spawner does not
    // stay stuck on a colour it cannot match.
    EXPECT_FALSE(field->spawnedColorChanger);
    // Still the one error from loading: the skipped placement adds none.
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Error), 1);
}
