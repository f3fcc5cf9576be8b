/*
 * Follows pointer and key events from their source to the per-frame state that a game reads.
 * Events come from a script, parsed or built in code and added as a source, or are pushed
 * directly; stepping the runner makes them visible. A router may claim presses for the UI, and a
 * window mapping may change how script points turn into pointer positions. The recorder test
 * closes the circle by writing events to a file, parsing it and playing it back against the
 * originals.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"

using namespace input;
using engine::Vector2;

TEST(InputScript, ParsesStepsAndNamesTheFirstBadLine) {
    std::string error;
    // Comment lines, blank lines and trailing comments yield no steps, so these five lines give
    // three.
    auto script = InputScript::Parse("# start\nat 1.5 tap 270 480\n\nframe 30 press PlayBtn  # menu\nat 2 key space\n", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Steps().size(), 3u);
    EXPECT_DOUBLE_EQ(script->Steps()[0].time, 1.5);
    EXPECT_EQ(script->Steps()[0].point, Vector2(270, 480));
    EXPECT_TRUE(script->Steps()[1].atFrame);
    EXPECT_EQ(script->Steps()[1].frame, 30);
    EXPECT_EQ(script->Steps()[1].button, "PlayBtn");
    EXPECT_EQ(script->Steps()[2].key, Key::Space);

    // Covers a missing moment, missing arguments, unknown words, a negative time and numbers out
    // of range. 1e19 is more than a signed 64-bit integer can hold, and 1e300 is more than a float
    // can; nan and inf read as numbers but are refused too.
    const char* bad[] = {"tap 1 2",         "at x tap 1 2",        "at 1 tap 1",         "at 1 key shift",
                         "at -1 key space", "frame 2 jump",        "at 1e19 tap 270 480", "frame 1e19 key space",
                         "frame nan key space", "at inf key space", "at 1 tap 1e300 2",    "at 1 tap 5 -inf",
                         "at 1 tap nan 5"};
    for (const char* line : bad) {
        EXPECT_FALSE(InputScript::Parse(std::string("at 0 key space\n") + line, &error)) << line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
}

TEST(InputScript, StepsFireOnceAtTheirMomentAndTapKeysCountAsTaps) {
    engine::HeadlessRunner run;
    auto script = std::make_shared<InputScript>();
    script->TapAt(0.5, {10, 20}).KeyAtFrame(3, Key::Return);
    Input::System().AddSource(script);
    int taps = 0;
    for (int frame = 0; frame < 60; ++frame) {
        run.Step(1);
        if (Input::GetPrimaryPointerDown()) ++taps;
        if (engine::Time::FrameCount() == 3) {
            EXPECT_TRUE(Input::GetKeyDown(Key::Return));
        }
    }
    // One press comes from the scripted tap and the other from the Return key, which counts as a
    // primary press as well.
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(script->Finished());
    // Script points count from the top left of the window; pointer events from the bottom left.
    EXPECT_EQ(Input::PointerPosition(), Vector2(10, static_cast<float>(engine::Screen::Height()) - 20));
}

TEST(Input, PressesTakenByTheUiNeverReachTheGame) {
    engine::HeadlessRunner run;
    auto& in = Input::System();
    // Returning true claims the event for the UI; here that means x below 100.
    in.SetPointerRouter([](const PointerEvent& e) { return e.position.x < 100; });  // a UI strip on the left
    in.PushPointer({PointerPhase::Down, {50, 50}, 0});
    run.Step(1);
    EXPECT_FALSE(Input::GetPrimaryPointerDown());
    // The held state still reports the pointer as down; what the router withholds is the press and
    // release seen by the game.
    EXPECT_TRUE(Input::GetPrimaryPointer());
    in.PushPointer({PointerPhase::Up, {500, 50}, 0});  // released outside: still the UI's press
    run.Step(1);
    EXPECT_FALSE(Input::GetPrimaryPointerUp());
    in.PushPointer({PointerPhase::Down, {500, 50}, 0});
    // Pressed and released before a single step: both edges must show in that frame, or quick taps
    // would be lost.
    in.PushPointer({PointerPhase::Up, {500, 50}, 0});
    run.Step(1);
    EXPECT_TRUE(Input::GetPrimaryPointerDown());
    EXPECT_TRUE(Input::GetPrimaryPointerUp());
    run.Step(1);
    EXPECT_FALSE(Input::GetPrimaryPointerDown());  // only in the frame it happened
}

TEST(InputScript, TapsGoThroughTheWindowsMappingWhenThereIsOne) {
    engine::HeadlessRunner run;
    auto script = std::make_shared<InputScript>();
    // The same point is tapped on two frames, one before and one after the mapping is set, so the
    // mapping must apply when a step fires and not when it is added.
    script->TapAtFrame(1, {100, 40}).TapAtFrame(2, {100, 40});
    Input::System().AddSource(script);
    run.Step(1);
    EXPECT_EQ(Input::PointerPosition(), Vector2(100, static_cast<float>(engine::Screen::Height()) - 40));
    // A window with a bar 50 pixels wide on the left of a picture 960 pixels tall.
    Input::System().SetWindowMapping([](Vector2 p) { return Vector2{p.x - 50, 960 - p.y}; });
    run.Step(1);
    // The mapping gives 100 - 50 = 50 across and 960 - 40 = 920 up.
    EXPECT_EQ(Input::PointerPosition(), Vector2(50, 920));
}

// What the recorder writes, the script reads back as the same events at the same frames: taps,
// a drag, keys, the seed and the frames' lengths.
TEST(InputRecorder, WritesAScriptThatReplaysTheSameEvents) {
    engine::HeadlessRunner run;
    // The process id keeps test processes running at the same time from sharing one file.
    const auto file = std::filesystem::temp_directory_path() / ("recorded-" + std::to_string(::getpid()) + ".txt");
    using Events = std::vector<std::pair<long long, PointerEvent>>;
    const float h = static_cast<float>(engine::Screen::Height());
    // Frame numbers paired with events. The fractions 10.25 and 250.5 are exact in binary, so they
    // can be compared exactly after the trip through text.
    const Events events{{2, {PointerPhase::Down, {10.25f, h - 20}, 0}}, {2, {PointerPhase::Up, {10.25f, h - 20}, 0}},
                        {4, {PointerPhase::Move, {1, 1}, 0}},  // hovering: not written
                        {5, {PointerPhase::Down, {100, 300}, 0}},  {6, {PointerPhase::Move, {100, 250.5f}, 0}},
                        {8, {PointerPhase::Up, {101, 200}, 0}}};
    {
        InputRecorder recorder;
        ASSERT_TRUE(recorder.Open(file, 42, {"a test"}));
        for (long long frame = 1; frame <= 9; ++frame) {
            std::vector<PointerEvent> pointers;
            for (const auto& [at, e] : events)
                if (at == frame) pointers.push_back(e);
            std::vector<Key> keys;
            if (frame == 7) keys = {Key::Escape, Key::Other};
            // Frame 3 alone gets a different length, so a delta filed under the wrong frame would
            // be noticed.
            recorder.Record(frame, frame == 3 ? 0.025 : 1.0 / 60, pointers, keys);
        }
        ASSERT_TRUE(recorder.Close());
    }
    std::string error;
    // An unreadable file becomes an empty text, which then fails the checks on the seed and the
    // events.
    auto script = InputScript::Parse(engine::Files::ReadAllText(file).value_or(""), &error);
    // Removed before the next assertion, so that a parse failure does not leave the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->Seed(), 42u);
    EXPECT_DOUBLE_EQ(script->FrameDelta(3).value_or(0), 0.025);
    // Recording ended with frame 9, so a later frame has no length of its own.
    EXPECT_FALSE(script->FrameDelta(10));

    // Played back, the input system sees the recorded events (less the hover) at their frames.
    Events seen;
    auto& input = Input::System();
    // The observer writes into a local vector by reference; it has to be taken off again before
    // the test returns, as is done after the loop.
    input.SetObserver([&](const std::vector<PointerEvent>& pointers, const std::vector<Key>&) {
        for (const PointerEvent& e : pointers) seen.push_back({engine::Time::FrameCount(), e});
    });
    input.AddSource(std::make_shared<InputScript>(*script));
    bool escape = false;
    for (int i = 0; i < 10; ++i) {
        run.Step(1);
        escape = escape || (engine::Time::FrameCount() == 7 && Input::GetKeyDown(Key::Escape));
    }
    input.SetObserver(nullptr);
    EXPECT_TRUE(escape);
    Events expected = events;
    // Index 2 is the move with no button down. The move on frame 6 stays, because it belongs to a
    // drag.
    expected.erase(expected.begin() + 2);
    // Stops here on a different count, since the loop below indexes both lists together.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        EXPECT_EQ(seen[i].second.phase, expected[i].second.phase) << i;
        EXPECT_EQ(seen[i].second.position, expected[i].second.position) << i;
    }
    // A seed must be a number, a frame length must not be negative and a frame number must be
    // whole.
    EXPECT_FALSE(InputScript::Parse("seed x\n", &error));
    EXPECT_FALSE(InputScript::Parse("frame 2 dt -1\n", &error));
    EXPECT_FALSE(InputScript::Parse("frame 2.5 dt 0.1\n", &error));
}
