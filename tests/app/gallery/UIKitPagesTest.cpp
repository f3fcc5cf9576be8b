/*
 * Opens the gallery once and walks a table of page titles, each with an object that its page must
 * contain. The flight page stands last in the table, so its button is still on show when the loop
 * ends and the star flight can be started from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Scenes.h"
#include "app/gallery/KitGallery.h"
#include "app/scenes/UIKitPages.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UISystem.h"

namespace {

using engine::SceneManager;
using engine::SceneObject;

// Every page of the UI kit builds in the gallery, and the flight page's stars fly and go.
TEST(UIKitPages, EachComponentHasAGalleryPageThatWorks) {
    engine::HeadlessRunner run;
    app::RegisterScenes();
    engine::Scene* scene = SceneManager::LoadScene(app::KitGalleryScenePath);
    run.Step();
    auto* gallery = scene->Find("KitGalleryCanvas")->GetBehaviour<app::KitGalleryController>();
    const struct {
        const char* title;
        const char* part;  // an object the page builds
    } expected[] = {{"FlexibleGridLayout", "Area/CHECKPOINT"}, {"FlowGridLayout", "Area/Cell4"}, {"SafeArea", "SafeFrame"},
                    {"UIElementResizer", "Element"},         {"VersionTextViewer", "Version"}, {"CurvedText", "Curved2"},
                    {"ScalableText", "ScaleBtn"},            {"ScrollExtensions", "List/Content/Row19"},
                    {"TouchHelper", "Tagged"},               {"AnimationBehaviour", "FlyBtn"}};
    // A kit page without a row in the table fails here, before the walk begins.
    ASSERT_EQ(app::UIKitPages().size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.title);
        // Stays -1 when no title matches, which the assertion catches before the value is cast to
        // an index.
        int index = -1;
        for (size_t i = 0; i < gallery->titles.size(); ++i)
            if (gallery->titles[i] == e.title) index = static_cast<int>(i);
        ASSERT_GE(index, 0);
        gallery->ShowPage(index);
        run.Step(2);
        EXPECT_NE(gallery->pages[static_cast<size_t>(index)]->Find(e.part), nullptr);
    }
    auto fly = ui::UISystem::Get().LocateButton("FlyBtn");
    ASSERT_TRUE(fly);
    input::PushTap(input::Input::System(), *fly);
    run.Step(10);
    EXPECT_NE(SceneManager::GetActiveScene()->Find("StarFlightCanvas(Clone)"), nullptr);
    // The flight's canvas has to remove itself: it is there ten frames after the tap and gone
    // three seconds later.
    run.AdvanceSeconds(3);
    EXPECT_EQ(SceneManager::GetActiveScene()->Find("StarFlightCanvas(Clone)"), nullptr);
    // Any log line with this tag counts as a failure.
    EXPECT_FALSE(run.Logs().Contains("[AnimationBehaviour]"));
}

}  // namespace
