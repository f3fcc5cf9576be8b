#include <string>

#include "../../platform/ui/UIFixture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextLabel.h"
#include "toolbox/ui/CurvedText.h"
#include "toolbox/ui/ScalableText.h"
#include "toolbox/ui/ScrollExtensions.h"

using namespace ui;
using Norra::Toolbox::CurvedText;
using Norra::Toolbox::ScalableText;
using Norra::Toolbox::ScrollExtensions;

namespace {

class TextEffects : public uitest::UIWorld {
protected:
    TextLabel* Label(const std::string& text, Vector2 size = {800, 120}) {
        RectTransform* rect = Element("Label", MakeCanvas("Canvas")->Owner(), size);
        auto* label = Add<TextLabel>(rect);
        label->SetWordWrapping(false);
        label->SetText(text);
        return label;
    }
    static Vector3 Centre(const TextInfo& info, int character) {
        const Vector3* q = &info.meshInfo.vertices[static_cast<size_t>(info.characterInfo[static_cast<size_t>(character)].vertexIndex)];
        return (q[0] + q[2]) * 0.5f;
    }
};

}  // namespace

TEST_F(TextEffects, CurvedTextLiftsEachGlyphByTheCurveAndTurnsItAlongTheSlope) {
    TextLabel* label = Label("ARCH");
    const TextInfo before = label->GetTextInfo();
    auto* curved = label->Owner()->AddBehaviour<CurvedText>();
    curved->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);  // a straight rise
    curved->SetCurveRadius(100);
    EXPECT_EQ(curved->BentCount(), 4);
    const TextInfo& after = label->GetTextInfo();
    const float w = label->TextBounds().width;
    float lastLift = -1;
    for (int i = 0; i < 4; ++i) {
        const Vector3 was = Centre(before, i), now = Centre(after, i);
        const float t = (was.x - before.meshInfo.vertices[0].x) / w;
        // Lifted by curve(t) x radius; the turn about the baseline moves the centre a little more.
        EXPECT_NEAR(now.y - was.y, 100 * t, 8.f) << i;
        EXPECT_GT(now.y - was.y, lastLift) << i;
        lastLift = now.y - was.y;
        // The quad turns: its bottom edge is no longer level.
        const Vector3* q = &after.meshInfo.vertices[static_cast<size_t>(after.characterInfo[static_cast<size_t>(i)].vertexIndex)];
        EXPECT_GT(q[3].y, q[0].y) << i;
    }
    // A flat curve gives no lift and a full turn, which leaves the glyphs as they were.
    curved->curve = engine::AnimationCurve::Linear(0, 0, 1, 0);
    curved->SetTextCurve();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Centre(label->GetTextInfo(), i).y, Centre(before, i).y, 1e-3);
}

TEST_F(TextEffects, CurvedTextBendsAgainWhenTheLabelLaysOutAgain) {
    TextLabel* label = Label("AB");
    auto* curved = label->Owner()->AddBehaviour<CurvedText>();
    curved->curve = engine::AnimationCurve::Linear(0, 1, 1, 1);  // lift every glyph by the radius
    curved->SetCurveRadius(50);
    const float lifted = Centre(label->GetTextInfo(), 0).y;
    label->SetText("ABC");
    run.Step(1);
    EXPECT_NEAR(Centre(label->GetTextInfo(), 0).y, lifted, 1e-3);
    EXPECT_EQ(curved->BentCount(), 3);
}

TEST_F(TextEffects, EmptyWhiteSpaceAndVeryLongLabelsAreSafe) {
    for (const std::string& text : {std::string(), std::string("   \t "), std::string(5000, 'W')}) {
        TextLabel* label = Label(text);
        auto* curved = label->Owner()->AddBehaviour<CurvedText>();
        curved->curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        curved->SetCurveRadius(40);
        EXPECT_EQ(curved->BentCount(), text.size() == 5000 ? 5000 : 0);
        auto* scalable = label->Owner()->AddBehaviour<ScalableText>();
        scalable->scaleBehaviour = ScalableText::ScaleBehaviour::Delayed;
        scalable->Scale();
        EXPECT_EQ(scalable->TweenCount(), text.size() == 5000 ? 5000 : 0);
        engine::Destroy(label->Owner()->Parent());
        run.Step(1);
    }
}

TEST_F(TextEffects, ScalableTextModesPopCharactersInAndReportTheEnd) {
    struct Case {
        ScalableText::ScaleBehaviour mode;
        const char* text;
        double seconds;  // until the end
        bool completes;
    };
    using M = ScalableText::ScaleBehaviour;
    const Case cases[] = {
        {M::OneByOne, "A B", 3 * 0.2, true},      // one loop per character, white space included
        {M::All, "ABC", 0.2, true},
        {M::Delayed, "ABC", 0.2 + 2 * 0.1, true},  // the last tween starts after two delays
        {M::Delayed, "AB ", 0.2 + 1 * 0.1, false},  // ends in white space: never reported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLabel* label = Label(c.text);
        const std::vector<Vector3> full = label->GetTextInfo().meshInfo.vertices;
        auto* scalable = label->Owner()->AddBehaviour<ScalableText>();
        scalable->duration = 0.2f;
        scalable->delayAmount = 0.1f;
        scalable->scaleBehaviour = c.mode;
        int completions = 0;
        scalable->onScaleComplete.AddListener([&] { ++completions; });
        scalable->Scale();
        // Every glyph starts at scale 0: its quad collapses onto its centre line.
        const auto& v = label->GetTextInfo().meshInfo.vertices;
        EXPECT_FLOAT_EQ(v[0].x, v[2].x);
        run.AdvanceSeconds(c.seconds - 0.05);
        EXPECT_EQ(completions, 0);
        run.AdvanceSeconds(0.1);
        EXPECT_EQ(completions, c.completes ? 1 : 0);
        for (size_t i = 0; i < full.size(); ++i) EXPECT_NEAR(v[i].y, full[i].y, 1e-3) << "vertex " << i;
        EXPECT_TRUE(run.Logs().Contains("set char scale called for Awith scale "));
        engine::Destroy(label->Owner()->Parent());
        run.Step(1);
    }
}

TEST_F(TextEffects, ScrollToCenterGivesThePositionThatCentresTheChild) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* view = Element("Scroll", canvas->Owner(), {400, 400});
    auto* scroll = Add<ScrollRect>(view);
    RectTransform* content = Element("Content", view->Owner(), {400, 1400});
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});  // top at the view's top: position 1
    scroll->content = content;
    RectTransform* target = Element("Item", content->Owner(), {400, 100});
    target->SetAnchors({0.5f, 1}, {0.5f, 1});
    target->SetAnchoredPosition({0, -700});  // centre 700 below the content's top
    run.Step(1);
    ASSERT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4);
    // The view's centre is 200 below the top; the target must rise by 500 of the 1000 hidden.
    const float position = ScrollExtensions::ScrollToCenter(*scroll, *target, Axis::Vertical);
    EXPECT_NEAR(position, 0.5f, 1e-4);
    scroll->SetVerticalNormalizedPosition(position);
    EXPECT_NEAR(target->WorldCenter().y, view->WorldCenter().y, 1e-2);
    // Content no larger than the view: the current position, clamped.
    content->SetSizeDelta({400, 300});
    EXPECT_FLOAT_EQ(ScrollExtensions::ScrollToCenter(*scroll, *target, Axis::Vertical),
                    engine::Mathf::Clamp01(scroll->VerticalNormalizedPosition()));
}
