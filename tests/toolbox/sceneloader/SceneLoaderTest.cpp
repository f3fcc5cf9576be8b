/*
 * Runs the scene loader in a simulated engine and compares what happens, in order, with an
 * expected journal. Boot registers the scenes, builds the first one with its transition,
 * controller and loader, and starts it; the loader then brings in the loading scene after a fixed
 * wait. Tests call the loader, advance the engine's time and look at the journal, the loaded
 * scenes or the elapsed seconds. A restart gives a new world, so Boot has to follow it before
 * loader is used again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "toolbox/sceneloader/LevelTransitionController.h"
#include "toolbox/sceneloader/SceneLoader.h"

using engine::SceneManager;
using engine::SceneObject;
using startup::SceneLoader;

namespace {

constexpr const char* kFirst = "Scenes/First";
constexpr const char* kLoading = "Scenes/Loading";
constexpr const char* kMenu = "Scenes/MainMenu";
constexpr const char* kGameplay = "Scenes/Gameplay";
constexpr const char* kShop = "Scenes/Shop";

std::string ActiveName() { return SceneManager::GetActiveScene()->Name(); }

// Writes down when it covers and clears, and which scene is active when it clears.
class RecordingTransition : public startup::TransitionEffect {
public:
    // Boot sets this right after adding the behaviour; both overrides write through it without a
    // null check.
    std::vector<std::string>* journal = nullptr;
    float FillScreen() override {
        journal->push_back("fill");
        // The result is the time the fill takes, so 0 adds no wait of its own to the timings
        // measured here.
        return 0.f;
    }
    void ClearScreen() override {
        // The active scene is noted before the base class clears, which shows whether the loader
        // had already switched scenes by then.
        journal->push_back("clear@" + ActiveName());
        TransitionEffect::ClearScreen();
    }
};

struct LoaderFixture : ::testing::Test {
    // These outlive the world, whose teardown still reports unloads and raises nothing.
    std::vector<std::string> journal;
    Norra::Toolbox::GameResponse menuResponse, gameplayResponse;
    engine::HeadlessRunner run;
    SceneLoader* loader = nullptr;

    // Registers the scenes and channels with the running world and starts the first scene.
    void Boot() {
        // Boot can run several times in one test, while the journal and the two responses live on.
        // Both are emptied first, or old lines would remain and each raise would be written once
        // per earlier Boot.
        journal.clear();
        for (const char* path : {kLoading, kMenu, kGameplay, kShop})
            SceneManager::Register(path, [](engine::Scene& s) { SceneObject::CreateIn(s, "Root"); });
        auto* menuLoaded = engine::Assets::Create<Norra::Toolbox::GameEvent>("onMainMenuLoaded");
        auto* gameplayLoaded = engine::Assets::Create<Norra::Toolbox::GameEvent>("onGamePlayLoaded");
        menuResponse.RemoveAllListeners();
        gameplayResponse.RemoveAllListeners();
        menuResponse.AddListener([this] { journal.push_back("menuLoaded@" + ActiveName()); });
        gameplayResponse.AddListener([this] { journal.push_back("gameplayLoaded@" + ActiveName()); });
        menuLoaded->RegisterListener(&menuResponse);
        gameplayLoaded->RegisterListener(&gameplayResponse);
        // The two channels are captured by value because they are locals of Boot, and the scene
        // manager keeps this builder after Boot returns.
        SceneManager::Register(kFirst, [this, menuLoaded, gameplayLoaded](engine::Scene& s) {
            auto* transition = SceneObject::CreateIn(s, "Transition")->AddBehaviour<RecordingTransition>();
            transition->journal = &journal;
            auto* controller =
                SceneObject::CreateIn(s, "LevelTransition")->AddBehaviour<startup::LevelTransitionController>();
            controller->transitionEffect = transition;
            loader = SceneObject::CreateIn(s, "SceneLoader")->AddBehaviour<SceneLoader>();
            loader->mainMenuSceneReference = {kMenu};
            loader->loadingSceneReference = {kLoading};
            loader->gameplaySceneReference = {kGameplay};
            loader->shopSceneReference = {kShop};
            loader->onMainMenuLoaded = menuLoaded;
            loader->onGamePlayLoaded = gameplayLoaded;
        });
        SceneManager::LoadScene(kFirst);
    }
    // Called after a test has opened its scenes, so that only loads and unloads caused by the
    // request reach the journal.
    void RecordSceneChanges() {
        SceneManager::SceneLoaded().AddListener([this](engine::Scene* s) { journal.push_back("load " + s->Name()); });
        SceneManager::SceneUnloaded().AddListener([this](engine::Scene* s) { journal.push_back("unload " + s->Name()); });
    }
    static bool Loaded(const char* path) { return SceneManager::GetSceneByPath(path) != nullptr; }
    // Seconds until the scene at `path` is loaded, stepping frame by frame.
    double SecondsUntilLoaded(const char* path, double limit = 10) {
        // If the scene never arrives, the loop ends at the limit and returns about that many
        // seconds, so a caller's upper bound fails and the test does not hang. The result is only
        // as fine as one frame.
        const double start = engine::Time::RealtimeSinceStartupAsDouble();
        while (!Loaded(path) && engine::Time::RealtimeSinceStartupAsDouble() - start < limit) run.Step();
        return engine::Time::RealtimeSinceStartupAsDouble() - start;
    }
};

using Journal = std::vector<std::string>;

TEST_F(LoaderFixture, LoadsTheLoadingSceneWhenCreatedAfterTheFixedWait) {
    Boot();
    // The fixed wait is 0.5 s: nothing may be loaded at 0.45 s, and the scene must be there at
    // 0.55 s. It is added beside the first scene, which stays active.
    run.AdvanceSeconds(0.45);
    EXPECT_FALSE(Loaded(kLoading));
    run.AdvanceSeconds(0.1);
    EXPECT_TRUE(Loaded(kLoading));
    EXPECT_EQ(ActiveName(), "First");
}

// One request with the scenes open before it and the full journal it must leave. A request without
// a callback parameter ignores the one passed in.
struct ClosingCase {
    const char* name;
    std::vector<const char*> openScenes;
    std::function<void(SceneLoader&, SceneLoader::Callback)> request;
    Journal expected;
};

TEST_F(LoaderFixture, EachRequestUnloadsItsListThenLoadsAndRunsItsClosingStepsInOrder) {
    // The closing order differs by request. The menu clears the screen before its event and leaves
    // First active. Gameplay runs the callback while First is still active, then raises its event
    // and clears with Gameplay active. Unloads come before the load in each row.
    const std::vector<ClosingCase> cases = {
        {"main menu behind a transition", {kGameplay, kShop},
         [](SceneLoader& l, SceneLoader::Callback) { l.LoadMainMenu(true); },
         {"fill", "unload Gameplay", "unload Loading", "unload Shop", "load MainMenu", "clear@First",
          "menuLoaded@First"}},
        {"gameplay again from gameplay", {kGameplay},
         [](SceneLoader& l, SceneLoader::Callback cb) { l.LoadGamePlay(true, cb); },
         {"fill", "unload Gameplay", "unload Loading", "load Gameplay", "cb@First", "gameplayLoaded@Gameplay",
          "clear@Gameplay"}},
        {"reload leaves the menu and the loading scene", {kGameplay, kMenu},
         [](SceneLoader& l, SceneLoader::Callback cb) { l.ReloadGameScene(false, cb); },
         {"unload Gameplay", "load Gameplay", "cb@First"}},
        {"shop leaves the loading scene", {kMenu},
         [](SceneLoader& l, SceneLoader::Callback cb) { l.LoadShopScene(true, cb); },
         {"fill", "unload MainMenu", "load Shop", "cb@First", "clear@Shop"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run.Restart();
        Boot();
        // 0.6 s is past the fixed 0.5 s wait, so the loading scene is open and can appear among
        // the unloads.
        run.AdvanceSeconds(0.6);
        ASSERT_TRUE(Loaded(kLoading));
        for (const char* path : c.openScenes) SceneManager::LoadScene(path);
        RecordSceneChanges();
        c.request(*loader, [this] { journal.push_back("cb@" + ActiveName()); });
        run.AdvanceSeconds(3);
        EXPECT_EQ(journal, c.expected);
    }
}

// expectedWait is the time from the load being ready to the scene being open, not the total.
struct WaitCase {
    double readySeconds;
    bool showTransition;
    double expectedWait;
};

TEST_F(LoaderFixture, WaitAfterTheLoadIsReadyKeepsTheTransitionUpForItsScreenTime) {
    // With a screen time of 2 s, the first row is ready at 0.4 s, waits 2 - 0.4 = 1.6 s plus 0.5
    // s, and opens after 2.5 s. The second opens after 3.5 s, the third after 0.9 s.
    const std::vector<WaitCase> cases = {
        {0.4, true, 2.1},   // 1.6 s of screen time left, plus the fixed 0.5 s
        {3.0, true, 0.5},   // the load outlasted the screen time
        {0.4, false, 0.5},  // no transition: only the fixed wait
    };
    Boot();
    run.AdvanceSeconds(0.6);
    loader->transitionScreenTime = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readySeconds);
        SceneManager::SetSimulatedLoadSeconds(c.readySeconds);
        loader->LoadShopScene(c.showTransition);
        const double seconds = SecondsUntilLoaded(kShop);
        // The waits end on whole frames, hence a tolerance of three frames.
        EXPECT_NEAR(seconds, c.readySeconds + c.expectedWait, 3.0 / run.FramesPerSecond());
        // The shop must be gone before the next row, or SecondsUntilLoaded would return at once.
        // The two steps let the unload finish.
        SceneManager::UnloadSceneAsync(kShop);
        run.Step(2);
    }
}

TEST_F(LoaderFixture, MainMenuSeenCountCountsRequestsAndStartsAgainWithTheApp) {
    Boot();
    EXPECT_EQ(loader->MainMenuSeenCount(), 0);
    loader->LoadMainMenu(false);
    // No frame has run since the request, so the count goes up in the call itself and not when the
    // menu is loaded. First means a count of exactly 1.
    EXPECT_TRUE(loader->IsFirstLoadMainMenu());
    loader->LoadMainMenu(false);
    EXPECT_FALSE(loader->IsFirstLoadMainMenu());
    EXPECT_EQ(loader->MainMenuSeenCount(), 2);

    // The process goes on while the app starts again, so the count must not survive in a static
    // that the restart leaves alone.
    run.Restart();
    Boot();
    EXPECT_EQ(loader->MainMenuSeenCount(), 0);
}

TEST_F(LoaderFixture, UnloadingASceneThatIsNotLoadedDoesNothing) {
    Boot();
    run.AdvanceSeconds(0.6);
    RecordSceneChanges();
    loader->UnloadSceneAsync({kShop});
    loader->UnloadSceneAsync({"scenes/loading"});  // paths match exactly, case included
    run.Step(3);
    EXPECT_TRUE(journal.empty());
    loader->UnloadSceneAsync({kLoading});
    run.Step(2);
    EXPECT_EQ(journal, (Journal{"unload Loading"}));
}

TEST_F(LoaderFixture, SceneThatCannotBeLoadedIsLoggedClearsTheTransitionAndLeavesTheOpenScenes) {
    Boot();
    run.AdvanceSeconds(0.6);
    SceneManager::LoadScene(kMenu);
    loader->gameplaySceneReference = {"Scenes/Missing"};
    loader->LoadGamePlay(true);
    run.AdvanceSeconds(1);
    EXPECT_TRUE(run.Logs().Contains("[SceneLoader] Scene 'Scenes/Missing' could not be loaded"));
    // Scene changes are not recorded in this test, so the journal shows only the transition; that
    // the menu stayed open is checked separately.
    EXPECT_EQ(journal, (Journal{"fill", "clear@First"}));
    EXPECT_TRUE(Loaded(kMenu));
}

TEST_F(LoaderFixture, MainMenuRequestedBeforeTheLoadingSceneArrivesStillUnloadsIt) {
    Boot();
    loader->LoadMainMenu(false);  // at once, as a start-up with nothing to wait for does
    const double seconds = SecondsUntilLoaded(kMenu);
    EXPECT_FALSE(Loaded(kLoading));
    // The fixed wait before the loading scene and the one before the menu opens come to about 1 s
    // together, so 1.2 s leaves no room for another wait.
    EXPECT_LT(seconds, 1.2);
    // The extra second would reveal a loading scene that arrives late, after the menu has already
    // opened.
    run.AdvanceSeconds(1);
    EXPECT_FALSE(Loaded(kLoading));
}

TEST_F(LoaderFixture, StoppedLoadNoLongerHoldsBackARequestThatUnloadsItsScene) {
    Boot();
    run.AdvanceSeconds(0.6);
    auto* owner = SceneObject::Create("Owner")->AddBehaviour<engine::Behaviour>();
    // The load runs as a routine of another behaviour, so destroying that owner stops it halfway,
    // with the menu still pending.
    owner->StartRoutine(loader->LoadSceneRoutine({kMenu}));
    run.Step();
    engine::Destroy(owner->Owner());
    run.Step();
    loader->LoadGamePlay(false);
    // A request that still waited for the stopped load would run into the 10 s limit of
    // SecondsUntilLoaded.
    EXPECT_LT(SecondsUntilLoaded(kGameplay), 1.0);
    EXPECT_FALSE(Loaded(kMenu));
}

}  // namespace
