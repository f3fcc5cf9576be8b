/*
 * Builds the demonstration pages for the toolbox components. A table pairs each title with a
 * function that fills an empty panel, and registration passes the table to the kit gallery in its
 * own order. The builders share the helpers for boxes and captions. Pages with live values put an
 * EveryFrame on the panel, and pages with something to replay connect a button to the component.
 */
#include "app/scenes/UIKitPages.h"

#include <string>

#include "app/gallery/KitGallery.h"
#include "app/scenes/StarFlight.h"
#include "app/scenes/UiKit.h"
#include "platform/engine/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "toolbox/ui/CurvedText.h"
#include "toolbox/ui/FlexibleGridLayout.h"
#include "toolbox/ui/FlowGridLayout.h"
#include "toolbox/ui/SafeArea.h"
#include "toolbox/ui/ScalableText.h"
#include "toolbox/ui/ScrollExtensions.h"
#include "toolbox/ui/UIElementResizer.h"
#include "toolbox/ui/VersionTextViewer.h"

namespace app {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using render::Palette;
namespace kit = Norra::Toolbox;

namespace {

// The sprite is sliced, so boxes as different as a 90-unit chip and a 900-unit area have the same
// rounded corners.
ui::Image* Box(SceneObject* parent, std::string name, Vector2 position, Vector2 size, Color color) {
    ui::Image* image = uikit::MakeImage(parent, std::move(name), render::Art::RoundedPanel(), position, size, color);
    image->type = ui::Image::Type::Sliced;
    return image;
}

// Runs `tick` every frame while the page is shown.
class EveryFrame : public engine::Behaviour {
public:
    std::function<void()> tick;
    void Update() override {
        // Calling an empty std::function throws, and tick is assigned only after the behaviour has
        // been added, so the check covers an unset one.
        if (tick) tick();
    }
};

// A 40-unit font gives a label 56 high, so at 560 the caption covers 532 to 588. Page content
// should stay below that.
void Caption(SceneObject* page, const std::string& text) { uikit::MakeLabel(page, "Caption", text, 40, {0, 560}); }

void FlexiblePage(SceneObject* page) {
    Caption(page, "Chips of any width wrap into rows; each row is centred");
    SceneObject* area = Box(page, "Area", {0, 0}, {900, 700}, Palette::Panel)->Owner();
    auto* layout = area->AddBehaviour<kit::FlexibleGridLayout>();
    layout->padding = {24, 0, 24, 0};
    layout->childAlignment = ui::TextAnchor::MiddleCenter;
    const char* words[] = {"RED", "GREEN", "BLUE", "YELLOW", "STAR", "RING", "BOUNCE", "CHECKPOINT", "SKIN", "WHEEL"};
    int i = 0;
    for (const char* word : words) {
        // The width grows with the word so that the rows wrap unevenly: RED gets 60 + 34 * 3 = 162
        // and CHECKPOINT gets 400.
        const float width = 60 + 34 * static_cast<float>(std::string(word).size());
        ui::Image* chip = Box(area, word, {}, {width, 90}, Palette::Of(i++ % Palette::Count));
        uikit::MakeLabel(chip->Owner(), "Text", word, 40, {0, 0}, {width, 90})->SetColor(Palette::Background);
    }
}

void FlowGridPage(SceneObject* page) {
    Caption(page, "Five cells, three a row: the last row is centred on its own");
    SceneObject* area = Box(page, "Area", {0, 0}, {900, 600}, Palette::Panel)->Owner();
    auto* grid = area->AddBehaviour<kit::FlowGridLayout>();
    grid->cellSize = {240, 240};
    grid->spacing = {30, 30};
    grid->childAlignment = ui::TextAnchor::MiddleCenter;
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // A full row takes 3 * 240 + 2 * 30 = 780 of the 900 units. The remaining two cells take 510,
    // which leaves room at the sides for the centring to be seen.
    grid->constraintCount = 3;
    for (int i = 0; i < 5; ++i) {
        ui::Image* cell = Box(area, "Cell" + std::to_string(i), {}, {240, 240}, Palette::Of(i % Palette::Count));
        uikit::MakeLabel(cell->Owner(), "Number", std::to_string(i + 1), 90, {0, 0}, {240, 240})->SetBold(true);
    }
}

void SafeAreaPage(SceneObject* page) {
    SceneObject* frame = uikit::MakePanel(page, "SafeFrame");
    // The component works on the frame and the backdrop only stretches to fill it, so the green
    // area shows the rectangle that the component leaves.
    frame->AddBehaviour<kit::SafeArea>();
    Color edge = Palette::Green;
    edge.a = 0.25f;
    uikit::MakeBackdrop(frame, "Inside", edge);
    ui::TextLabel* margins = uikit::MakeLabel(page, "Margins", "", 44, {0, 0});
    // The text is rebuilt every frame, so a change of the margins shows while the page is open.
    // The casts drop any fraction of a pixel. The label and this behaviour both belong to the
    // page, which is why a plain pointer is enough.
    page->AddBehaviour<EveryFrame>()->tick = [margins] {
        margins->SetText("Safe area (green)\ntop margin " + std::to_string(static_cast<int>(kit::SafeAreaHelper::GetTopMarginPx())) +
                         " px\nbottom margin " + std::to_string(static_cast<int>(kit::SafeAreaHelper::GetBottomMarginPx())) +
                         " px\nrun with --notch to see a phone's");
    };
}

void ResizerPage(SceneObject* page) {
    Caption(page, "Fitted between a top band of 190 and a bottom band of 250");
    ui::Image* element = Box(page, "Element", {0, 0}, {700, 400}, Palette::Blue);
    element->raycastTarget = false;
    auto* resizer = element->Owner()->AddBehaviour<kit::UIElementResizer>();
    // The page doesn't know how deep it sits, so the loop climbs to the topmost object. This
    // relies on that object being the canvas.
    SceneObject* canvas = page;
    while (canvas->Parent()) canvas = canvas->Parent();
    resizer->referenceCanvas = ui::RectTransform::Of(canvas);
}

void VersionPage(SceneObject* page) {
    Caption(page, "The app's version");
    auto* viewer = page->AddBehaviour<kit::VersionTextViewer>();
    // The label is left empty here because the viewer is the one given the task of filling it.
    viewer->versionText = uikit::MakeLabel(page, "Version", "", 90, {0, 0});
}

void CurvedPage(SceneObject* page) {
    Caption(page, "One line bent along a curve");
    // Text, font size and curve are the same for the three labels, so the difference in their bend
    // comes from the radius alone.
    const float radii[] = {60, -60, 120};
    for (int i = 0; i < 3; ++i) {
        ui::TextLabel* label = uikit::MakeLabel(page, "Curved" + std::to_string(i), "CHROMA CLIMB", 90, {0, 300 - 300.f * i});
        label->SetBold(true);
        label->SetColor(Palette::Of(i));
        auto* curved = label->Owner()->AddBehaviour<kit::CurvedText>();
        // Three keys make an arch: 0 at the start, 1 in the middle and 0 at the end. The slopes 4,
        // 0 and -4 are those of 4t(1 - t), so a quarter of the way along the value is 0.75 and the
        // top is smooth.
        curved->curve = engine::AnimationCurve({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
        curved->curveRadius = radii[i];
    }
}

void ScalablePage(SceneObject* page) {
    Caption(page, "Characters pop in; tap the button to play again");
    // The modes and the names are matched by index, so both arrays need the same order and length,
    // and the loop count must follow them.
    const kit::ScalableText::ScaleBehaviour modes[] = {kit::ScalableText::ScaleBehaviour::OneByOne,
                                                       kit::ScalableText::ScaleBehaviour::All,
                                                       kit::ScalableText::ScaleBehaviour::Delayed};
    const char* names[] = {"ONE BY ONE", "ALL AT ONCE", "DELAYED"};
    std::vector<kit::ScalableText*> effects;
    for (int i = 0; i < 3; ++i) {
        ui::TextLabel* label = uikit::MakeLabel(page, names[i], names[i], 90, {0, 320 - 220.f * i});
        label->SetBold(true);
        auto* effect = label->Owner()->AddBehaviour<kit::ScalableText>();
        effect->scaleBehaviour = modes[i];
        effect->duration = i == 0 ? 0.12f : 0.5f;
        effect->delayAmount = 0.08f;
        effects.push_back(effect);
    }
    ui::Button* play = uikit::MakeButton(page, "ScaleBtn", "PLAY", {0, -420}, {500, 130}, Palette::Green);
    // The list of effects is copied into the handler, since the local vector is gone by the time
    // the button is tapped. The pointers in it belong to labels on this same page.
    play->onClick.AddListener([effects] {
        for (auto* e : effects) e->Scale();
    });
}

void ScrollPage(SceneObject* page) {
    Caption(page, "Tap a button to centre that row in the list");
    SceneObject* view = uikit::MakeImage(page, "List", nullptr, {0, 40}, {700, 700}, Palette::Panel)->Owner();
    view->AddBehaviour<ui::RectMask2D>();
    SceneObject* content = ui::NewUIObject("Content", view);
    auto* rect = ui::RectTransform::Of(content);
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    // Twenty rows at a pitch of 120 make the content 2400 high inside a view of 700. There is no
    // layout component here, so this height and the row positions below must be changed together.
    rect->SetSizeDelta({0, 20 * 120.f});
    auto* scroll = view->AddBehaviour<ui::ScrollRect>();
    scroll->content = rect;
    scroll->horizontal = false;
    std::vector<ui::RectTransform*> rows;
    for (int i = 0; i < 20; ++i) {
        ui::Image* row = Box(content, "Row" + std::to_string(i), {}, {660, 100}, Palette::Of(i % Palette::Count));
        auto* r = ui::RectTransform::Of(row->Owner());
        r->SetAnchors({0.5f, 1}, {0.5f, 1});
        // Positions count down from the top edge to the row's centre. Row 0 is at -60 and covers
        // -10 to -110; row 19 is at -2340 and ends at -2390, so the content keeps a margin of 10
        // at both ends.
        r->SetAnchoredPosition({0, -60 - 120.f * static_cast<float>(i)});
        uikit::MakeLabel(row->Owner(), "Text", "ROW " + std::to_string(i + 1), 50, {0, 0}, {660, 100});
        rows.push_back(r);
    }
    for (int k = 0; k < 3; ++k) {
        // The first row, one from the middle and the last row are the targets, so the page shows
        // both ends of the list too.
        const int target = k == 0 ? 0 : k == 1 ? 9 : 19;
        ui::Button* go = uikit::MakeButton(page, "Center" + std::to_string(target + 1), "ROW " + std::to_string(target + 1),
                                           {-330 + 330.f * k, -450}, {300, 110}, Palette::Blue);
        // The row pointer is copied out of the local vector, which doesn't outlive this function.
        go->onClick.AddListener([scroll, r = rows[static_cast<size_t>(target)]] {
            // ScrollToCenter supplies the normalized position; the move itself happens through the
            // setter.
            scroll->SetVerticalNormalizedPosition(kit::ScrollExtensions::ScrollToCenter(*scroll, *r, ui::Axis::Vertical));
        });
    }
}

void TouchPage(SceneObject* page) {
    Caption(page, "What the pointer is over");
    ui::Image* tagged = Box(page, "Tagged", {0, 150}, {600, 300}, Palette::Yellow);
    // The tag gives the box a name that the tag query below can report.
    tagged->Owner()->SetTag("YellowBox");
    ui::TextLabel* state = uikit::MakeLabel(page, "State", "", 48, {0, -250});
    page->AddBehaviour<EveryFrame>()->tick = [state] {
        std::string tags;
        // The separator goes in front of every tag but the first, so two tags read as "A, B" and
        // one stands alone.
        for (const std::string& tag : kit::TouchHelper::GetTagPointerOverUIObject()) tags += (tags.empty() ? "" : ", ") + tag;
        state->SetText(std::string(kit::TouchHelper::IsPointerOverUIObject() ? "over the UI" : "over nothing") + "\n" + tags);
    };
}

void FlightPage(SceneObject* page) {
    Caption(page, "Stars fly along a curve, turning and shrinking");
    ui::Image* target = Box(page, "Target", {300, 450}, {220, 110}, Palette::Panel);
    // The text is a sprite tag, so the label draws its sprite number 0 in place of letters.
    uikit::MakeLabel(target->Owner(), "Text", "<sprite=0>", 70, {0, 0}, {220, 110});
    ui::Button* play = uikit::MakeButton(page, "FlyBtn", "FLY", {-250, -350}, {400, 140}, Palette::Yellow);
    // The effect needs both end points, so it is added after the button and the target. The stars
    // leave from the button that was tapped.
    auto* flight = AddStarFlight(page, play->Owner(), target->Owner(), 30);
    play->onClick.AddListener([flight] { flight->Begin(); });
}

}  // namespace

const std::vector<UIKitPage>& UIKitPages() {
    // The table is built on the first call and kept until the program ends, so the returned
    // reference stays valid for callers that hold on to it.
    static const std::vector<UIKitPage> pages = {
        {"FlexibleGridLayout", FlexiblePage}, {"FlowGridLayout", FlowGridPage},     {"SafeArea", SafeAreaPage},
        {"UIElementResizer", ResizerPage},    {"VersionTextViewer", VersionPage},   {"CurvedText", CurvedPage},
        {"ScalableText", ScalablePage},       {"ScrollExtensions", ScrollPage},     {"TouchHelper", TouchPage},
        {"AnimationBehaviour", FlightPage},
    };
    return pages;
}

void RegisterUIKitGalleryPages() {
    for (const UIKitPage& page : UIKitPages()) RegisterKitGalleryPage(page.title, page.build);
}

}  // namespace app
