#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "platform/engine/Files.h"
#include "platform/engine/FrameStats.h"
#include "platform/engine/HeadlessRunner.h"

using namespace engine;

namespace {

void Spend(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Works (not sleeps) until the thread has used `ms` of CPU time.
void Burn(double ms) {
    const double until = ThreadCpuMs() + ms;
    volatile unsigned sink = 0;
    while (ThreadCpuMs() < until) sink = sink + 1;
}

// Time goes to the innermost phase. Only lower bounds are checked on wall time: a loaded machine
// makes everything slower, never faster; CPU time is not taken by sleeping however loaded it is.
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
        const FrameStats::Frame f = FrameStats::LastFrame();
        EXPECT_GE(f.update, 2);
        EXPECT_GE(f.draw, 2);
        EXPECT_GE(f.layout, 3);
        EXPECT_LT(f.cpu, f.Total()) << "sleeping is not CPU time";
    }
    FrameStats::SetEnabled(false);
    FrameStats::OpenLog("");

    ASSERT_NE(FrameStats::Scene("Scenes/A"), nullptr);
    ASSERT_NE(FrameStats::Scene("Scenes/B"), nullptr);
    EXPECT_EQ(FrameStats::Scene("Scenes/A")->frames, 1);
    EXPECT_EQ(FrameStats::Scene("Scenes/B")->frames, 2);
    EXPECT_EQ(FrameStats::Scene("Scenes/C"), nullptr);
    EXPECT_GE(FrameStats::Scene("Scenes/B")->layout.Longest(), 3);
    const std::string summary = FrameStats::Summary();
    EXPECT_NE(summary.find("Scenes/A                  |      1 |"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Scenes/B                  |      2 |"), std::string::npos) << summary;
    auto text = Files::ReadAllText(log);  // everything is on disk once the log is closed
    ASSERT_TRUE(text);
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 4) << *text;  // a header and a line a frame
    EXPECT_NE(text->find("\n3\tScenes/B\t"), std::string::npos) << *text;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 8) << line;
    FrameStats::Clear();
}

// A frame of work is told from a frame that waited: only the first has CPU time to match.
TEST(FrameStats, LongFramesAreSplitByTheirCpuTime) {
    FrameStats::Clear();
    FrameStats::SetEnabled(true);
    FrameStats::BeginFrame();
    Burn(25);
    FrameStats::EndFrame("Scenes/Work");
    EXPECT_GE(FrameStats::LastFrame().cpu, 25);
    FrameStats::BeginFrame();
    Spend(25);
    FrameStats::EndFrame("Scenes/Wait");
    EXPECT_LT(FrameStats::LastFrame().cpu, 10);
    FrameStats::BeginFrame();
    {
        FrameStats::Scope waiting(FramePhase::Idle);  // the wait for the next frame is not work
        Burn(25);
    }
    FrameStats::EndFrame("Scenes/Idle");
    EXPECT_LT(FrameStats::LastFrame().cpu, 10);
    FrameStats::SetEnabled(false);

    EXPECT_EQ(FrameStats::Scene("Scenes/Work")->over, 1);
    EXPECT_EQ(FrameStats::Scene("Scenes/Work")->overOnCpu, 1);
    EXPECT_EQ(FrameStats::Scene("Scenes/Wait")->over, 1);
    EXPECT_EQ(FrameStats::Scene("Scenes/Wait")->overOnCpu, 0);
    EXPECT_EQ(FrameStats::Scene("Scenes/Idle")->over, 0);
    FrameStats::Clear();
}

// The percentiles come from bins about 2 % wide, never below the true value nor above the longest.
TEST(FrameStats, HistogramQuantilesAreWithinABin) {
    struct Case {
        std::vector<float> values;
        double q;
        float exact;
    };
    std::vector<float> ramp;
    for (int i = 1; i <= 1000; ++i) ramp.push_back(static_cast<float>(i) * 0.05f);  // 0.05 .. 50 ms
    const std::vector<Case> cases = {
        {{}, 0.5, 0},
        {{3.2f}, 0.5, 3.2f},
        {{0.0f, 0.0f, 0.0f}, 0.99, 0.0f},
        {ramp, 0.5, 25.05f},
        {ramp, 0.99, 49.5f},
        {ramp, 1.0, 50.0f},
        {{1.0f, 1.0f, 1.0f, 141.0f}, 0.5, 1.0f},
        {{1.0f, 1.0f, 1.0f, 141.0f}, 1.0, 141.0f},
        {{40000.0f}, 0.5, 40000.0f},  // beyond the last bin: the longest
    };
    for (const Case& c : cases) {
        FrameStats::Histogram h;
        for (float v : c.values) h.Add(v);
        const float got = h.Quantile(c.q);
        EXPECT_GE(got, c.exact) << c.values.size() << " values, q " << c.q;
        EXPECT_LE(got, c.exact * 1.022f + 0.001f) << c.values.size() << " values, q " << c.q;
        EXPECT_EQ(h.Count(), static_cast<long long>(c.values.size()));
    }
}

}  // namespace
