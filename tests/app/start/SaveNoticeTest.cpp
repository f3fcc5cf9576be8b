#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "app/gameplay/RunAssets.h"
#include "app/scenes/SaveNotice.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/ui/TextLabel.h"

namespace {

using engine::SceneManager;

// The run's saved objects are made by the scenes' wiring but initialised only by a save manager,
// once; while saving fails the window says so, and the line goes once saving works again.
TEST(SaveNotice, ShowsWhileProgressCannotBeSaved) {
    engine::HeadlessRunner run;
    app::RegisterScenes();
    const app::RunAssets assets = app::GetRunAssets();
    EXPECT_FALSE(assets.scoreDataSO->IsLive());
    SceneManager::LoadScene(app::FirstScenePath);
    ASSERT_TRUE(assets.scoreDataSO->IsLive());
    run.Step();
    engine::SceneObject* notice = SceneManager::GetSceneByPath(app::FirstScenePath)->Find("SaveNotice/Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_EQ(notice->GetBehaviour<ui::TextLabel>()->Text(), "Progress can't be saved right now");

    auto gone = run.DataDir().string() + ".gone";
    std::filesystem::rename(run.DataDir(), gone);
    assets.scoreDataSO->SetBestScore(7);
    run.GetWorld().FlushWrites();  // the writer thread has tried
    run.Step();
    EXPECT_TRUE(notice->ActiveSelf());
    EXPECT_EQ(assets.scoreDataSO->BestScore(), 7);  // play goes on

    std::filesystem::rename(gone, run.DataDir());
    assets.scoreDataSO->SetBestScore(8);
    run.GetWorld().FlushWrites();
    run.Step();
    EXPECT_FALSE(notice->ActiveSelf());
}

}  // namespace
