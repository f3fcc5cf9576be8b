/*
 * Boots a small game world from its first scene, through a popup load, to the main menu, and
 * checks the order in which things happen. Scene loads and unloads, two banner log lines and the
 * completions of the operations are all written to one journal, so a single comparison covers them
 * together. Boot() registers the scenes and listeners before it loads the first scene; after that
 * the test only advances time and the sequence runs by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AppLovinMaxManager.h"
#include "ads/BannerController.h"
#include "ads/BannerManager.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/services/FakeAdMediation.h"
#include "platform/services/Services.h"
#include "startup/operations/MasterSceneOperationController.h"
#include "toolbox/sceneloader/SceneLoader.h"
#include "startup/startupoperations/BaseSceneLoadingOperation.h"
#include "startup/startupoperations/FirstSceneLoadingOperation.h"

using engine::SceneManager;
using engine::SceneObject;
using startup::SceneLoader;

namespace {

constexpr const char* kLoading = "Scenes/Loading";
constexpr const char* kMenu = "Scenes/MainMenu";
constexpr const char* kPopup = "Scenes/Popup";

bool Loaded(const char* path) { return SceneManager::GetSceneByPath(path) != nullptr; }

struct SceneOperationsFixture : ::testing::Test {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports unloads
    engine::HeadlessRunner run;
    startup::BaseSceneLoadingOperation* popupLoad = nullptr;
    int sink = 0;

    // The sink's lambda holds this fixture. A destructor body runs before the members go, so the
    // sink is removed while both the journal and the world still exist.
    ~SceneOperationsFixture() override { engine::Log::RemoveSink(sink); }

    // A first scene with the loader and a self-starting sequence: [load the popup scene, open the menu].
    void Boot() {
        services::Services::Install<services::FakeAdMediation>();
        for (const char* path : {kLoading, kMenu, kPopup})
            SceneManager::Register(path, [](engine::Scene& s) { SceneObject::CreateIn(s, "Root"); });
        // Connected before the first scene is loaded, so that "load First" is the first entry of
        // the journal.
        SceneManager::SceneLoaded().AddListener([this](engine::Scene* s) { journal.push_back("load " + s->Name()); });
        SceneManager::SceneUnloaded().AddListener(
            [this](engine::Scene* s) { journal.push_back("unload " + s->Name()); });
        sink = engine::Log::AddSink([this](const engine::LogLine& l) {
            // The whole text must match, so other log lines can't slip into the journal and upset
            // the exact comparison.
            if (l.text == "Showed banner!" || l.text == "[ApplovinMAX] ShowBanner") journal.push_back(l.text);
        }, true);
        // This builder runs when the scene is loaded, not here. Until then popupLoad is still
        // null.
        SceneManager::Register("Scenes/First", [this](engine::Scene& s) {
            auto* loader = SceneObject::CreateIn(s, "SceneLoader")->AddBehaviour<SceneLoader>();
            loader->loadingSceneReference = {kLoading};
            loader->mainMenuSceneReference = {kMenu};
            auto* mediation = SceneObject::CreateIn(s, "AppLovinMaxManager");
            mediation->AddBehaviour<ads::BannerController>();
            mediation->AddBehaviour<ads::AppLovinMaxManager>();
            SceneObject::CreateIn(s, "AdManagers")->AddBehaviour<ads::BannerManager>();
            auto* ops = SceneObject::CreateIn(s, "Operations");
            popupLoad = SceneObject::Create("PopupLoad", ops)->AddBehaviour<startup::BaseSceneLoadingOperation>();
            popupLoad->sceneReference = {kPopup};
            popupLoad->onComplete.AddListener([this] { journal.push_back("popup complete"); });
            auto* menu = SceneObject::Create("FirstScene", ops)->AddBehaviour<startup::FirstSceneLoadingOperation>();
            menu->onComplete.AddListener([this] { journal.push_back("menu complete"); });
            // Created last, so the operations are awake when it begins them.
            auto* master = SceneObject::CreateIn(s, "Startup")->AddBehaviour<startup::MasterSceneOperationController>();
            // The order in this list is the order of the sequence: the popup has to complete
            // before the menu operation gets its turn.
            master->operations = {popupLoad, menu};
        });
        SceneManager::LoadScene("Scenes/First");
    }
};

TEST_F(SceneOperationsFixture, SceneLoadCompletesWhenLoadedThenTheMenuReplacesTheLoadingScene) {
    Boot();
    run.AdvanceSeconds(0.3);
    // After 0.3 s the first scene is still alone; neither the loading scene nor the popup has been
    // reported.
    EXPECT_EQ(journal, (std::vector<std::string>{"load First"}));
    // Brings the total to 2.3 s, enough for the whole sequence. Because the full journal is
    // compared, the missing entries count too: "menu complete" has not been written by now, and
    // the popup has not been unloaded.
    run.AdvanceSeconds(2);
    // The popup loads beside the loading scene; the menu opens once the popup operation is done.
    EXPECT_EQ(journal, (std::vector<std::string>{"load First", "load Loading", "load Popup", "popup complete",
                                                 "Showed banner!", "[ApplovinMAX] ShowBanner", "unload Loading",
                                                 "load MainMenu"}));
    // Asks the scene manager for the final state as well, since the journal holds only what was
    // reported.
    EXPECT_TRUE(Loaded(kMenu));
    EXPECT_FALSE(Loaded(kLoading));
}

}  // namespace
