#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "app/Runner.h"

namespace {

using gametest::Result;

// The game program as a player or a script starts it, with no display.
class ProgramTest : public ::testing::Test, protected gametest::GameProcess {};

TEST_F(ProgramTest, AnInputScriptThatCannotBePlayedStopsTheGameWithExitOne) {
    struct Case {
        std::string script;  // empty: no such file
        std::string message;
    };
    const Case cases[] = {{"", "cannot be read"},
                          {"at 1 tap 270 480\nat 1e19 tap 270 480\n", "line 2: bad moment '1e19'"},
                          {"frame nan key space\n", "line 1: bad moment 'nan'"}};
    for (const Case& c : cases) {
        const auto file = c.script.empty() ? io / "missing.txt" : Write("script.txt", c.script);
        for (bool headless : {true, false}) {
            std::vector<std::string> args{"--input-script", file.string(), "--frames", "2"};
            if (headless) args.push_back("--headless");
            const Result r = Game(args);
            EXPECT_EQ(r.exitCode, 1) << c.script;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
        }
    }
}

// The menu's play button sits 60 window pixels above the middle of the 540 x 960 window; a new
// player accepts the privacy policy first.
TEST_F(ProgramTest, ScriptedTapsAreWindowPixelsFromTheTopLeftInEveryMode) {
    const auto script = Write("play.txt", "at 1.5 press AcceptBtn\nat 3.5 tap 270 420\n");
    const std::vector<std::vector<std::string>> modes{
        {"--headless", "--seconds", "6"},
        {"--headless", "--frames", "360", "--screenshot", (io / "shot.png").string()},
        {"--frames", "360"},  // no display: the headless demo
    };
    for (const auto& mode : modes) {
        std::vector<std::string> args{"--input-script", script.string()};
        args.insert(args.end(), mode.begin(), mode.end());
        const Result r = Game(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("Scenes/Gameplay"), std::string::npos) << mode.back() << ": " << r.out;
    }
}

TEST(StartFailure, IsWrittenToStandardErrorAndShownInABoxWhenAWindowWouldOpen) {
    for (bool windowed : {true, false}) {
        std::vector<std::string> shown;
        testing::internal::CaptureStderr();
        app::TellStartFailure("cannot use the data folder /x: it is a file", windowed,
                              [&](const std::string& title, const std::string& text) {
                                  shown.push_back(title + " | " + text);
                                  return true;
                              });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "chroma-climb: cannot use the data folder /x: it is a file\n");
        if (windowed) {
            EXPECT_EQ(shown, (std::vector<std::string>{"Chroma Climb - Color Bounce | cannot use the data folder /x: it is a file"}));
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(ProgramTest, AFileInPlaceOfTheDataFolderStopsTheGameWithItsMessage) {
    Write("data", "not a folder");
    const Result r = Game({"--frames", "2"});  // windowed, but there is no display for the box
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("chroma-climb: cannot use the data folder"), std::string::npos) << r.err;
}

}  // namespace

// The headless demo from a new player's empty data folder: the bot answers the start-up questions,
// plays, and after a loss declines the offers and plays again.
// With the companion and without it (then the invitation comes at the first start, and the bot
// declines it as the other popups).
TEST_F(ProgramTest, TheBotDemoPlaysFromAFirstStartAndRetriesAfterALoss) {
    for (const char* companion : {"installed", "absent"}) {
        SCOPED_TRACE(companion);
        std::filesystem::remove_all(io / "data");
        const Result r = Game({"--headless", "--bot", "--seconds", "600", "--seed", "1", "--companion", companion});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto at = r.out.find("bot:");
        ASSERT_NE(at, std::string::npos) << r.out;
        int score = 0, best = 0, stars = 0, placed = 0, recycled = 0, lost = 0;
        double seconds = 0;
        ASSERT_EQ(std::sscanf(r.out.c_str() + at,
                              "bot: score=%d best=%d stars=%d placed=%d recycled=%d lost=%d seconds=%lf", &score, &best,
                              &stars, &placed, &recycled, &lost, &seconds),
                  7)
            << r.out;
        EXPECT_GT(stars, 0);
        EXPECT_GE(lost, 1);
        EXPECT_GT(placed, stars / 2);
        EXPECT_GT(stars, best);  // more than one run was played
    }
}

// A recorded session played again: the same final frame and the same best score.
TEST_F(ProgramTest, ARecordedBotRunReplaysFrameForFrame) {
    const auto script = io / "recorded.txt";
    const std::vector<std::string> common{"--headless", "--frames", "1200"};
    std::vector<std::string> record{"--bot", "--seed", "7", "--record-input", script.string(), "--screenshot",
                                    (io / "recorded.png").string()};
    record.insert(record.end(), common.begin(), common.end());
    const Result first = Game(record);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string best = engine::Files::ReadAllText(io / "data" / "scoredataso.zub").value_or("");
    ASSERT_FALSE(best.empty());
    const std::string text = engine::Files::ReadAllText(script).value_or("");
    EXPECT_NE(text.find("\nseed 7\n"), std::string::npos) << text.substr(0, 300);
    EXPECT_NE(text.find(" tap "), std::string::npos);

    std::filesystem::remove_all(io / "data");
    std::vector<std::string> replay{"--input-script", script.string(), "--screenshot", (io / "replayed.png").string()};
    replay.insert(replay.end(), common.begin(), common.end());
    const Result second = Game(replay);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(engine::Files::ReadAllText(io / "data" / "scoredataso.zub").value_or(""), best);
    const auto a = engine::Files::ReadAllText(io / "recorded.png"), b = engine::Files::ReadAllText(io / "replayed.png");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(*a == *b) << "the final frames differ";

    const Result unwritable = Game({"--headless", "--frames", "2", "--record-input", (io / "no" / "such" / "f").string()});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("input recording"), std::string::npos) << unwritable.err;
}

namespace {

// --until-menu gets through a first start (the questions, and without the companion its
// invitation) and a later one, and stops at the menu with the figures of the start.
TEST_F(ProgramTest, UntilMenuAnswersTheStartUpAndStopsWhenTheMenuTakesTaps) {
    for (const char* companion : {"installed", "absent"}) {
        SCOPED_TRACE(companion);
        std::filesystem::remove_all(io / "data");
        double clock[2] = {0, 0};
        for (int start = 0; start < 2; ++start) {
            const Result r = Game({"--headless", "--until-menu", "--companion", companion});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const auto at = r.out.find("start:");
            ASSERT_NE(at, std::string::npos) << r.out;
            double sinceExec = 0, firstMs = 0;
            long long frames = 0;
            ASSERT_EQ(std::sscanf(r.out.c_str() + at, "start: menu_takes_taps_s=%lf frame_clock_s=%lf frames=%lld first_frame_ms=%lf",
                                  &sinceExec, &clock[start], &frames, &firstMs),
                      4)
                << r.out;
            EXPECT_GT(sinceExec, 0);
            EXPECT_GT(frames, 1);
            EXPECT_LT(clock[start], 9.0);  // well before the headless run's own 10 s end
            EXPECT_NE(r.out.find("scenes=Scenes/First,Scenes/MainMenu"), std::string::npos) << r.out;
        }
        EXPECT_GT(clock[0], clock[1] + 0.5);  // the title card and the questions come only first
    }
}

}  // namespace
