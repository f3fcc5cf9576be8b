/*
 * Drives the kit gallery scene in a headless runner: pages are registered, the scene is loaded,
 * and taps go in at the spot where the UI system finds a named button. SetUp registers the app's
 * scenes before each test, so Open can load the gallery by its path, step one frame and hand out
 * its controller. Press works only while its button is on show. The tests then read the
 * controller's pages, title and counter, or ask the scene manager and the application what became
 * of the scene.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/Scenes.h"
#include "app/gallery/KitGallery.h"
#include "app/scenes/UiKit.h"
#include "platform/engine/Application.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/input/InputScript.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace {

using engine::SceneManager;
using engine::SceneObject;

struct KitGallery : ::testing::Test {
    engine::HeadlessRunner run;

    void SetUp() override { app::RegisterScenes(); }

    app::KitGalleryController* Open() {
        engine::Scene* scene = SceneManager::LoadScene(app::KitGalleryScenePath);
        run.Step();
        return scene->Find("KitGalleryCanvas")->GetBehaviour<app::KitGalleryController>();
    }
    // A button that is not shown fails the test before the empty position is read. The assertion
    // leaves only this helper, though: the calling test runs on after it.
    void Press(const std::string& button) {
        auto where = ui::UISystem::Get().LocateButton(button);
        ASSERT_TRUE(where) << button << " is not shown";
        input::PushTap(input::Input::System(), *where);
        run.Step();
    }
    static std::string Text(app::KitGalleryController* gallery) { return gallery->titleText->Text(); }
};

// The kit's own pages come first, in order; a title registered again keeps its place.
TEST_F(KitGallery, PagesGoRoundWithTheirButtons) {
    // Kept by reference, so the size checked after the two registrations is the live one.
    const auto& pages = app::KitGalleryPages();
    ASSERT_GE(pages.size(), 5u);
    const size_t before = pages.size();
    app::RegisterKitGalleryPage("Extra", [](SceneObject* page) { app::uikit::MakeLabel(page, "Hello", "hi", 40, {}); });
    app::RegisterKitGalleryPage("Extra", [](SceneObject* page) { app::uikit::MakeLabel(page, "Again", "hi", 40, {}); });
    ASSERT_EQ(pages.size(), before + 1);

    app::KitGalleryController* gallery = Open();
    ASSERT_EQ(gallery->pages.size(), before + 1);
    EXPECT_EQ(Text(gallery), pages[0].title);
    EXPECT_EQ(gallery->counterText->Text(), "1 / " + std::to_string(before + 1));
    EXPECT_TRUE(gallery->pages[0]->ActiveSelf());
    EXPECT_FALSE(gallery->pages[1]->ActiveSelf());

    Press("PrevPageBtn");  // from the first to the last
    EXPECT_EQ(Text(gallery), "Extra");
    SceneObject* extra = gallery->pages.back().Get();
    EXPECT_TRUE(extra->ActiveSelf());
    EXPECT_EQ(extra->Find("Hello"), nullptr);
    EXPECT_NE(extra->Find("Again"), nullptr);
    // With five pages before "Extra", the gallery stands at index 5: the first tap wraps to 0, the
    // second goes on to 1.
    Press("NextPageBtn");
    Press("NextPageBtn");
    EXPECT_EQ(gallery->CurrentPage(), 1);
    EXPECT_EQ(Text(gallery), pages[1].title);
}

// A page whose builder throws shows why; the gallery and the other pages go on.
TEST_F(KitGallery, AFailingPageShowsItsError) {
    app::RegisterKitGalleryPage("Broken", [](SceneObject*) { throw std::runtime_error("no such piece"); });
    app::KitGalleryController* gallery = Open();
    // The title is new, so its page is the last one, and size minus one is its index counted from
    // zero.
    gallery->ShowPage(static_cast<int>(gallery->pages.size()) - 1);
    SceneObject* error = gallery->pages.back()->Find("PageError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetBehaviour<ui::TextLabel>()->Text(), "This page failed: no such piece");
    EXPECT_TRUE(run.Logs().Contains("[KitGallery] Page Broken failed: no such piece"));
}

// Over another scene the close button unloads the gallery; alone, it quits.
TEST_F(KitGallery, CloseUnloadsOrQuits) {
    SceneManager::Register("Scenes/Under", [](engine::Scene& scene) { SceneObject::CreateIn(scene, "Thing"); });
    SceneManager::LoadScene("Scenes/Under");
    Open();
    Press("GalleryCloseBtn");
    // The unload is asynchronous; the steps let it finish before the lookup by path.
    run.Step(3);
    EXPECT_EQ(SceneManager::GetSceneByPath(app::KitGalleryScenePath), nullptr);
    EXPECT_FALSE(engine::Application::IsQuitting());

    // The scene underneath must be gone before the gallery opens again, or the button would unload
    // the gallery as above instead of quitting.
    SceneManager::UnloadSceneAsync("Scenes/Under");
    run.Step(3);
    Open();
    Press("GalleryCloseBtn");
    EXPECT_TRUE(engine::Application::IsQuitting());
}

// Holding a label for a second opens the gallery; a tap does not.
TEST_F(KitGallery, OpensOnALongPress) {
    SceneManager::Register("Scenes/Label", [](engine::Scene& scene) {
        SceneObject* canvas = app::uikit::MakeCanvas(scene, "Canvas", 0);
        app::AddKitGalleryLongPress(app::uikit::MakeLabel(canvas, "Version", "1.0", 40, {0, 0})->Owner());
    });
    SceneManager::LoadScene("Scenes/Label");
    run.Step();
    const engine::Vector2 at = ui::RectTransform::Of(SceneManager::GetSceneByPath("Scenes/Label")->Find("Canvas/Version"))
                                   ->WorldCenter();
    auto& input = input::Input::System();
    input::PushTap(input, at);
    // Longer than the hold needs, so a timer that ran on after the tap's release would open the
    // gallery here.
    run.AdvanceSeconds(1.5);
    EXPECT_EQ(SceneManager::GetSceneByPath(app::KitGalleryScenePath), nullptr);

    // Down without Up keeps the pointer held: 0.5 seconds is too short, and 0.5 + 0.6 = 1.1 is
    // past the one second.
    input.PushPointer({input::PointerPhase::Down, at});
    run.AdvanceSeconds(0.5);
    EXPECT_EQ(SceneManager::GetSceneByPath(app::KitGalleryScenePath), nullptr);
    run.AdvanceSeconds(0.6);
    EXPECT_NE(SceneManager::GetSceneByPath(app::KitGalleryScenePath), nullptr);
    input.PushPointer({input::PointerPhase::Up, at});
    run.Step();
}

}  // namespace
