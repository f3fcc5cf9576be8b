/*
 * Writes analytics asset files into a temporary resources folder, lets an AnalyticsEventSubscriber
 * load them, and checks which turn into registered objects and which end as an error line in the
 * log. The files refer to game events and parameters by name, so the fixture creates those assets
 * in SetUp. A test must write its files before it makes the subscriber, because the loaded objects
 * are expected as soon as MakeSubscriber returns.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "analytics/AnalyticsEventSubscriber.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/SceneObject.h"

using namespace analytics;
using Norra::Toolbox::GameEvent;

namespace {
// A world whose resources folder is a temporary one, with the assets the files name.
struct AnalyticsFiles : ::testing::Test {
    // Members are destroyed in reverse order, so the world goes first, while the runner and the
    // folder its options point to still exist.
    engine::HeadlessRunner run;
    testsupport::TempDir resources;
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        engine::WorldOptions o;
        o.dataDir = run.DataDir();
        o.resourcesDir = resources.Path();
        world = std::make_unique<engine::World>(o);
        engine::Assets::Create<GameEvent>("onStart");
        engine::Assets::Create<StringEventParameter>("LevelParameter", [](StringEventParameter& p) { p.key = "level"; });
        engine::Assets::Create<IntEventParameter>("ScoreParameter", [](IntEventParameter& p) { p.key = "score"; });
        // Shares the key "level" with LevelParameter, which is what makes Broken/twolists.asset
        // clash.
        engine::Assets::Create<IntEventParameter>("LevelNumber", [](IntEventParameter& p) { p.key = "level"; });
    }
    void File(const std::string& relative, const std::string& text) {
        auto path = resources.Path() / "AnalyticsEvents" / relative;
        // An ofstream creates no folders; without this the write would fail silently and the file
        // would just be absent.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    AnalyticsEventSubscriber* MakeSubscriber() {
        engine::BuildScope scope;
        return engine::SceneObject::Create("Analytics")->AddBehaviour<AnalyticsEventSubscriber>();
    }
};
}  // namespace

TEST_F(AnalyticsFiles, UsableFilesLoadAndBadOnesAreReportedOnceByName) {
    File("GameAnalytics/DesignEvents/menu_play.asset",
         R"({"kind":"StandardAnalyticsObject","zubEvent":{"gameEvent":"onStart","eventKey":"menu_play"}})");
    File("GameAnalytics/ParametricProgressionEvents/onStart_Start.asset",
         R"({"kind":"ParametricProgressionAnalyticsObject","zubEvent":{"gameEvent":"onStart","eventKey":"level_start",
             "progressionStatus":"Start","progression":"LevelParameter","score":"ScoreParameter"}})");
    // One fault per file: cut-off JSON, an unknown kind, an event and a parameter that do not
    // exist, one key in two lists, and a status name that is no enum value.
    const std::pair<const char*, const char*> bad[] = {
        {"Broken/damaged.asset", R"({"kind":"StandardAnalyticsObject",)"},
        {"Broken/unknown.asset", R"({"kind":"FancyAnalyticsObject","zubEvent":{}})"},
        {"Broken/nochannel.asset", R"({"kind":"StandardAnalyticsObject","zubEvent":{"gameEvent":"onMissing"}})"},
        {"Broken/noparam.asset",
         R"({"kind":"ParametricAnalyticsObject","zubEvent":{"gameEvent":"onStart","intParameters":["Nope"]}})"},
        {"Broken/twolists.asset", R"({"kind":"ParametricAnalyticsObject","zubEvent":{"gameEvent":"onStart",
             "stringParameters":["LevelParameter"],"intParameters":["LevelNumber"]}})"},
        {"Broken/status.asset", R"({"kind":"ParametricProgressionAnalyticsObject","zubEvent":{"gameEvent":"onStart",
             "progressionStatus":"Started","progression":"LevelParameter"}})"},
    };
    for (auto [name, text] : bad) File(name, text);

    auto* subscriber = MakeSubscriber();
    ASSERT_EQ(subscriber->designEvents.size(), 1u);
    EXPECT_EQ(subscriber->designEvents[0]->ZubEvent().eventKey, "menu_play");
    ASSERT_EQ(subscriber->parametricProgressionEvents.size(), 1u);
    EXPECT_EQ(subscriber->parametricProgressionEvents[0]->ZubEvent().score->key, "score");
    EXPECT_TRUE(subscriber->parametricDesignEvents.empty());
    auto* onStart = engine::Assets::Get<GameEvent>("onStart");
    // The design object listens normally, the progression object in the stage before. Three bad
    // files also name onStart, so one that got registered would raise these counts.
    EXPECT_EQ(onStart->ListenerCount(), 1);
    EXPECT_EQ(onStart->PreEventListenerCount(), 1);

    for (auto [name, text] : bad) EXPECT_EQ(run.Logs().Count(std::string("AnalyticsEvents/") + name + " skipped"), 1) << name;
    EXPECT_TRUE(run.Logs().Contains("unknown kind 'FancyAnalyticsObject'"));
    EXPECT_TRUE(run.Logs().Contains("'onMissing', which does not exist"));
    EXPECT_TRUE(run.Logs().Contains("'level' is in both stringParameters and intParameters"));
    // Six bad files, six errors: no file is reported twice and the two good ones add none.
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Error), 6);

    // Enabled again: the same objects, no new reports.
    subscriber->SetEnabled(false);
    EXPECT_EQ(onStart->ListenerCount() + onStart->PreEventListenerCount(), 0);
    subscriber->SetEnabled(true);
    EXPECT_EQ(subscriber->designEvents.size(), 1u);
    // The log was not cleared, so a second round of reports would raise this above 6.
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Error), 6);
}
