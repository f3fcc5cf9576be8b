/*
 * Checks the black fade and the controller that drives it, then the global settings applied at
 * start. The fixture puts both on one object with a canvas group, whose alpha is the fade, and an
 * image that blocks touches. Fill enables the image and fades in; ClearScreen disables it and
 * fades out. Tests step the engine between the calls and read the alpha.
 */
#include <gtest/gtest.h>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "toolbox/sceneloader/FadeBlackTransition.h"
#include "toolbox/sceneloader/GlobalSettingsManager.h"
#include "toolbox/sceneloader/LevelTransitionController.h"

using engine::SceneObject;
using startup::FadeBlackTransition;
using startup::LevelTransitionController;

namespace {

struct FadeFixture : ::testing::Test {
    engine::HeadlessRunner run;
    ui::Canvas* canvas = nullptr;
    ui::CanvasGroup* group = nullptr;
    ui::Image* block = nullptr;
    FadeBlackTransition* fade = nullptr;
    LevelTransitionController* controller = nullptr;

    FadeFixture() {
        // Held until the constructor ends, so the behaviours initialize with their references
        // already set. The canvas is disabled below, and the first test expects the effect to have
        // enabled it.
        engine::BuildScope scope;
        auto* root = SceneObject::Create("Transition");
        canvas = root->AddBehaviour<ui::Canvas>();
        canvas->SetEnabled(false);
        group = root->AddBehaviour<ui::CanvasGroup>();
        group->SetAlpha(0);
        block = SceneObject::Create("Block", root)->AddBehaviour<ui::Image>();
        block->SetEnabled(false);
        fade = root->AddBehaviour<FadeBlackTransition>();
        fade->canvas = canvas;
        fade->canvasGroup = group;
        controller = root->AddBehaviour<LevelTransitionController>();
        controller->blockImage = block;
        controller->transitionEffect = fade;
    }
};

TEST_F(FadeFixture, FillBlocksTouchesAndFadesInWithinItsTime) {
    EXPECT_TRUE(canvas->Enabled());  // the effect's Init
    EXPECT_EQ(controller->Fill(), FadeBlackTransition::ShowDuration);
    EXPECT_TRUE(block->Enabled());
    run.AdvanceSeconds(0.12);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.f);
}

TEST_F(FadeFixture, ClearingGivesTouchesBackAsTheFadeOutBegins) {
    controller->Fill();
    run.AdvanceSeconds(0.2);
    controller->ClearScreen();
    // Touches return in the call itself, before any frame has run and while the screen is still
    // black.
    EXPECT_FALSE(block->Enabled());
    EXPECT_FLOAT_EQ(group->Alpha(), 1.f);  // still black
    run.Step();
    EXPECT_GT(group->Alpha(), 0.f);
    run.AdvanceSeconds(0.12);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
}

TEST_F(FadeFixture, FadeRunsOnRealTimeAndAnotherFadeReplacesIt) {
    // With a scale of 0 the scaled clock stands still, so the alpha can only move if the fade uses
    // real time.
    engine::Time::SetTimeScale(0);  // a paused run still uncovers the screen
    controller->Fill();
    run.AdvanceSeconds(0.05);
    controller->ClearScreen();  // midway: the fade-in stops and the fade-out starts from here
    // Read in the same frame as ClearScreen: a value strictly between 0 and 1 shows that the
    // fade-out did not jump to either end first.
    const float midway = group->Alpha();
    EXPECT_GT(midway, 0.f);
    EXPECT_LT(midway, 1.f);
    run.AdvanceSeconds(0.12);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
}

TEST_F(FadeFixture, DestroyedTransitionStopsItsFade) {
    controller->Fill();
    // One frame leaves the fade running, so the destruction really has a tween to stop. The
    // controller sits on the same object, and its instance pointer must go with it.
    run.Step();
    engine::Destroy(fade->Owner());
    run.Step();
    EXPECT_EQ(tween::Tweens::ActiveCount(), 0);
    EXPECT_EQ(LevelTransitionController::Instance(), nullptr);
}

TEST(GlobalSettings, FirstSceneSilencesTheLogRunsAtSixtyAndKeepsTheScreenAwake) {
    for (bool keepLog : {false, true}) {
        SCOPED_TRACE(keepLog);
        engine::HeadlessRunner run;
        // Set before the behaviour is created, because its settings are checked right after
        // AddBehaviour, without a frame in between.
        startup::GlobalSettingsManager::SetKeepLogOutput(keepLog);
        SceneObject::Create("Settings")->AddBehaviour<startup::GlobalSettingsManager>();
        EXPECT_EQ(engine::Log::Enabled(), keepLog);
        EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
        EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::NeverSleep);
        engine::Log::Info("a line");
        EXPECT_TRUE(run.Logs().Contains("a line"));  // captures still see every line
    }
    // The flag is static and outlives each runner, so it is put back for the tests that follow.
    startup::GlobalSettingsManager::SetKeepLogOutput(false);
}

}  // namespace
