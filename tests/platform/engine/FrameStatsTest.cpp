#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/engine/Files.h"
#include "platform/engine/FrameStats.h"
#include "platform/engine/HeadlessRunner.h"

using namespace engine;

namespace {

void Spend(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Time goes to the innermost phase. Only lower bounds are checked: a loaded machine makes
// everything slower, never faster.
TEST(FrameStats, EachPhaseGetsItsOwnTimeAndEveryFrameIsLogged) {
    HeadlessRunner run;
    const auto log = run.DataDir() / "frames.tsv";
    FrameStats::Clear();
    ASSERT_TRUE(FrameStats::OpenLog(log));
    FrameStats::SetEnabled(true);
    for (int frame = 0; frame < 3; ++frame) {
        FrameStats::BeginFrame();
        Spend(2);  // update
        {
            FrameStats::Scope drawing(FramePhase::Draw);
            Spend(2);
            {
                FrameStats::Scope layout(FramePhase::Layout);  // drawing asks for a layout
                Spend(3);
            }
            FrameStats::Scope waiting(FramePhase::Idle);
            Spend(frame == 2 ? 30 : 1);
        }
        FrameStats::EndFrame(frame == 0 ? "Scenes/A" : "Scenes/B");
    }
    FrameStats::SetEnabled(false);
    FrameStats::OpenLog("");

    ASSERT_EQ(FrameStats::Frames("Scenes/A").size(), 1u);
    ASSERT_EQ(FrameStats::Frames("Scenes/B").size(), 2u);
    for (const auto& f : FrameStats::Frames("Scenes/B")) {
        EXPECT_GE(f.update, 2);
        EXPECT_GE(f.draw, 2);
        EXPECT_GE(f.layout, 3);
    }
    const std::string summary = FrameStats::Summary();
    EXPECT_NE(summary.find("Scenes/A                  |      1 |"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Scenes/B                  |      2 |"), std::string::npos) << summary;
    auto text = Files::ReadAllText(log);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 4) << *text;  // a header and a line a frame
    EXPECT_NE(text->find("\n3\tScenes/B\t"), std::string::npos) << *text;
    FrameStats::Clear();
}

}  // namespace
