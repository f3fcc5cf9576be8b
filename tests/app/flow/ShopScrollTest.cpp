#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace {

// The mouse wheel over the skins moves their list (as a script's "scroll" line plays it): towards
// the player it shows the lower rows, away from the player it goes back up, and it stops at the
// ends of the list.
TEST(ShopScroll, TheMouseWheelMovesTheListOfSkins) {
    engine::HeadlessRunner run;
    app::RegisterScenes();
    engine::Scene* shop = engine::SceneManager::LoadScene(app::ShopScenePath);
    run.Step(2);
    engine::SceneObject* items = shop->Find("Canvas/Items");
    ASSERT_NE(items, nullptr);
    auto* list = items->GetBehaviour<ui::ScrollRect>();
    ASSERT_NE(list, nullptr);
    ASSERT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1);  // the top row first

    // Window pixels from the top left, over a card of the list.
    const engine::Vector2 centre = ui::RectTransform::Of(items)->WorldCenter();
    const float x = centre.x, y = static_cast<float>(engine::Screen::Height()) - centre.y;
    auto wheel = [&](float steps) {
        const std::string line = "frame " + std::to_string(engine::Time::FrameCount() + 1) + " scroll " +
                                 std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(steps);
        std::string error;
        auto script = input::InputScript::Parse(line, &error);
        ASSERT_TRUE(script) << error;
        auto source = std::make_shared<input::InputScript>(std::move(*script));
        input::Input::System().AddSource(source);
        run.Step(2);
        input::Input::System().RemoveSource(source.get());
    };
    const float top = list->content->AnchoredPosition().y;
    wheel(-1);
    const float oneStep = list->content->AnchoredPosition().y - top;
    EXPECT_GT(oneStep, 0) << "the list moved up, showing lower rows";
    EXPECT_LT(list->VerticalNormalizedPosition(), 1);
    wheel(-50);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 0, 1e-4) << "held at the bottom of the list";
    wheel(50);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 1, 1e-4) << "back at the top";
    EXPECT_NEAR(list->content->AnchoredPosition().y, top, 0.01f);
}

}  // namespace
