/*
 * Runs a loading controller over four operations in a headless scene and checks what a label, a
 * fill image and a slider show as they complete. The fixture builds a fresh scene for each test; a
 * test then completes operations and advances the runner's clock, because the displayed fill moves
 * by animation and not at the moment of completion.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/HeadlessRunner.h"
#include "platform/tween/Tween.h"
#include "startup/operations/LoadingOperationController.h"

using engine::BuildScope;
using engine::SceneObject;
using startup::LoadingOperationController;

namespace {

class WaitingOperation : public startup::BaseOperationBehaviour {
public:
    void Init() override {}
};

struct LoadingFixture : ::testing::Test {
    // Declared first, so it exists before the constructor body creates scene objects and is
    // destroyed after the other members.
    engine::HeadlessRunner run;
    std::vector<WaitingOperation*> ops;
    ui::TextLabel* label = nullptr;
    ui::Image* fill = nullptr;
    ui::Slider* slider = nullptr;
    LoadingOperationController* loading = nullptr;

    // A simultaneous sequence of four operations, each counted when it completes.
    LoadingFixture() {
        BuildScope scope;
        auto* root = SceneObject::Create("Loading");
        label = SceneObject::Create("Percent", root)->AddBehaviour<ui::TextLabel>();
        fill = SceneObject::Create("Bar", root)->AddBehaviour<ui::Image>();
        fill->SetFillAmount(0);
        slider = SceneObject::Create("Slider", root)->AddBehaviour<ui::Slider>();
        loading = root->AddBehaviour<LoadingOperationController>();
        loading->sequenceType = startup::SequenceType::Simultaneous;
        loading->loadingText = label;
        loading->loadingFillImage = fill;
        loading->loadingSlider = slider;
        for (int i = 0; i < 4; ++i) {
            auto* op = SceneObject::Create("Op" + std::to_string(i), root)->AddBehaviour<WaitingOperation>();
            // No test here begins the controller; completions are forwarded to it through this
            // listener.
            op->onComplete.AddConfigured(loading, [this] { loading->OnLoadingOperationComplete(); });
            loading->operations.emplace_back(op);
            ops.push_back(op);
        }
    }
};

TEST_F(LoadingFixture, ShowsEachQuarterAsItsAnimationEndsAndNeverPassesTheEnd) {
    EXPECT_EQ(loading->TotalOperationCount(), 4);
    const char* shown[] = {"25%", "50%", "75%", "100%"};
    for (int i = 0; i < 4; ++i) {
        ops[static_cast<size_t>(i)]->Complete();
        // The widgets are read only after the full animation time; for i = 0 the fill has then
        // reached 1/4 and the label 25%.
        run.AdvanceSeconds(LoadingOperationController::ProgressSeconds);
        EXPECT_EQ(label->Text(), shown[i]);
        EXPECT_FLOAT_EQ(fill->FillAmount(), (i + 1) / 4.f);
        EXPECT_FLOAT_EQ(slider->Value(), (i + 1) / 4.f);
    }
    EXPECT_TRUE(run.Logs().Contains("Operation complete Loading"));
    ops[0]->Complete();  // more completions than operations
    run.AdvanceSeconds(LoadingOperationController::ProgressSeconds);
    // The counter itself is not capped: it reaches 5 of 4, while the fill stops at 1 instead of
    // 1.25.
    EXPECT_EQ(loading->DoneOperationCount(), 5);
    EXPECT_FLOAT_EQ(loading->FillAmount(), 1.f);
    EXPECT_EQ(label->Text(), "100%");
}

TEST_F(LoadingFixture, LabelTruncatesTowardZero) {
    // 0.999 gives 99.9 percent; rounding would announce 100% before the work is done.
    loading->SetFillAmount(0.999f);
    EXPECT_EQ(label->Text(), "99%");
    loading->SetFillAmount(1.f);
    EXPECT_EQ(label->Text(), "100%");
}

TEST_F(LoadingFixture, SecondReportReplacesTheAnimationFromWhereTheBarStands) {
    ops[0]->Complete();
    run.AdvanceSeconds(0.25);
    const float standing = loading->FillAmount();
    EXPECT_GT(standing, 0.f);
    EXPECT_LT(standing, 0.25f);
    ops[1]->Complete();
    EXPECT_FLOAT_EQ(loading->FillAmount(), standing);  // no jump back to 0
    // A second live tween would mean both animations write the same fill.
    EXPECT_EQ(tween::Tweens::ActiveCount(), 1);
    run.Step();
    EXPECT_GT(loading->FillAmount(), standing);
    run.AdvanceSeconds(LoadingOperationController::ProgressSeconds);
    EXPECT_FLOAT_EQ(loading->FillAmount(), 0.5f);
}

}  // namespace
