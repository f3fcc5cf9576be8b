#include "UIFixture.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

using namespace ui;
using engine::SceneObject;
using engine::Vector2;

namespace {

class Events : public uitest::UIWorld {
protected:
    void SetUp() override {
        UIWorld::SetUp();
        script = std::make_shared<input::InputScript>();
        input::Input::System().AddSource(script);
        canvas = MakeCanvas("Canvas");
        button = MakeButton("PlayBtn", canvas->Owner(), {300, 120}, {0, 0});
    }

    Button* MakeButton(const std::string& name, SceneObject* parent, Vector2 size, Vector2 at) {
        RectTransform* rect = Element(name, parent, size, at);
        Add<Image>(rect);
        auto* b = Add<Button>(rect);
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // A tap at a screen point (from the bottom left) in the next frame; returns whether the game
    // saw a press. Scripts count from the top left.
    bool Tap(Vector2 screen) {
        script->TapAtFrame(0, {screen.x, static_cast<float>(engine::Screen::Height()) - screen.y});
        run.Step(1);
        return input::Input::GetPrimaryPointerDown();
    }

    static constexpr Vector2 kCentre{540, 960};
    std::shared_ptr<input::InputScript> script;
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace

TEST_F(Events, AButtonTakesItsTapAndTheGameGetsTheRest) {
    EXPECT_FALSE(Tap(kCentre));
    EXPECT_EQ(clicks, std::vector<std::string>{"PlayBtn"});
    EXPECT_TRUE(Tap({100, 100}));  // no UI there: the game's tap
    EXPECT_EQ(clicks.size(), 1u);
}

// The bot's look-up of several buttons at once: the first name that is shown wins, whatever
// order the UI holds them in; hidden or disabled buttons and other names do not count.
TEST_F(Events, TheFirstShownOfSeveralButtonNamesIsFound) {
    MakeButton("RetryBtn", canvas->Owner(), {200, 100}, {0, -300});
    Button* hidden = MakeButton("AcceptBtn", canvas->Owner(), {200, 100}, {0, 300});
    hidden->Owner()->SetActive(false);
    Button* off = MakeButton("AgreeBtn", canvas->Owner(), {200, 100}, {0, 500});
    off->SetEnabled(false);
    auto& input = input::Input::System();
    const struct {
        std::vector<std::string_view> names;
        std::optional<size_t> index;
    } cases[] = {
        {{"AcceptBtn", "AgreeBtn", "RetryBtn", "PlayBtn"}, 2},
        {{"PlayBtn", "RetryBtn"}, 0},
        {{"NoSuchBtn", "AcceptBtn"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.empty() ? "none" : c.names.front());
        auto found = input.LocateFirstButton(c.names);
        ASSERT_EQ(found.has_value(), c.index.has_value());
        if (!found) continue;
        EXPECT_EQ(found->index, *c.index);
        EXPECT_EQ(found->point, *input.LocateButton(c.names[*c.index]));
    }
    EXPECT_NE(*input.LocateButton("RetryBtn"), *input.LocateButton("PlayBtn"));
}

TEST_F(Events, TheTopmostCanvasWinsAndBlocksWhatLiesUnder) {
    Canvas* popup = MakeCanvas("Popup", 10);
    RectTransform* backdrop = Element("Backdrop", popup->Owner(), {0, 0});
    backdrop->Stretch();
    Add<Image>(backdrop);
    MakeButton("OkBtn", popup->Owner(), {200, 100}, {0, -300});
    // A lower-ordered canvas made later stays under.
    Canvas* under = MakeCanvas("Under", -5);
    MakeButton("UnderBtn", under->Owner(), {1080, 1920}, {0, 0});

    EXPECT_FALSE(Tap(kCentre));
    EXPECT_TRUE(clicks.empty());  // the backdrop took it
    EXPECT_FALSE(Tap(kCentre - Vector2{0, 300}));
    EXPECT_EQ(clicks, std::vector<std::string>{"OkBtn"});

    // A backdrop that takes no raycasts lets the press through to the button under it.
    backdrop->Owner()->GetBehaviour<Image>()->raycastTarget = false;
    Tap(kCentre);
    EXPECT_EQ(clicks.back(), "PlayBtn");
}

TEST_F(Events, CanvasGroupsStopRaycastsOrInteractionForTheirSubtree) {
    auto* group = canvas->Owner()->AddBehaviour<CanvasGroup>();
    group->SetInteractable(false);
    EXPECT_FALSE(Tap(kCentre));   // still blocks the game
    EXPECT_TRUE(clicks.empty());  // but does not click
    EXPECT_FALSE(button->IsInteractable());

    group->SetInteractable(true);
    group->SetBlocksRaycasts(false);
    EXPECT_TRUE(Tap(kCentre));  // as if the canvas were not there
    EXPECT_TRUE(clicks.empty());

    group->SetBlocksRaycasts(true);
    button->SetInteractable(false);
    Tap(kCentre);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Events, ClickNeedsTheReleaseOverThePressedButtonAndInactiveButtonsAreNotHit) {
    auto& in = input::Input::System();
    in.PushPointer({input::PointerPhase::Down, kCentre, 0});
    run.Step(1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->Owner()->GetBehaviour<Image>()->Tint(), button->colors.pressedColor);
    in.PushPointer({input::PointerPhase::Up, {100, 100}, 0});
    run.Step(1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(input::Input::GetPrimaryPointerUp());  // the press belonged to the UI

    button->Owner()->SetActive(false);
    EXPECT_TRUE(Tap(kCentre));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Events, ScriptPressesButtonsByNameAndWarnsAboutMissingOnes) {
    MakeButton("ShopBtn", canvas->Owner(), {200, 100}, {0, 500});
    script->PressAtFrame(0, "ShopBtn").PressAtFrame(0, "NoSuchBtn");
    run.Step(1);
    EXPECT_EQ(clicks, std::vector<std::string>{"ShopBtn"});
    EXPECT_TRUE(run.Logs().Contains("No button named NoSuchBtn"));
}

TEST_F(Events, DraggingAScrollViewMovesItsContentAndCancelsTheClick) {
    RectTransform* view = Element("Scroll", canvas->Owner(), {400, 400});
    Add<Image>(view);
    Add<RectMask2D>(view);
    auto* scroll = Add<ScrollRect>(view);
    scroll->horizontal = false;
    scroll->inertia = false;  // exact positions below
    RectTransform* content = Element("Content", view->Owner(), {400, 1200});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1200});
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    MakeButton("ItemBtn", content->Owner(), {300, 100}, {0, -100});
    run.Step(1);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-3);  // at the top

    auto& in = input::Input::System();
    Vector2 itemAt = kCentre + Vector2{0, 100};
    in.PushPointer({input::PointerPhase::Down, itemAt, 0});
    in.PushPointer({input::PointerPhase::Move, itemAt + Vector2{0, 200}, 0});
    in.PushPointer({input::PointerPhase::Up, itemAt + Vector2{0, 200}, 0});
    run.Step(1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_NEAR(content->AnchoredPosition().y, 200, 1e-3);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 200.f / 800.f, 1e-3);

    scroll->SetVerticalNormalizedPosition(-3);  // clamped to the bottom
    EXPECT_NEAR(content->AnchoredPosition().y, 800, 1e-3);
    // Outside the viewport the clipped item takes no taps.
    EXPECT_TRUE(Tap(kCentre + Vector2{0, 700}));
}
