#pragma once
// Drives a world with no window on a fake clock: the harness of tests, bots and benchmarks.
//
//   engine::HeadlessRunner run;           // fresh temporary data folder, 60 frames per second
//   engine::SceneManager::Register("Scenes/Test", [](engine::Scene&) { ... });
//   engine::SceneManager::LoadScene("Scenes/Test");
//   run.Step(10);                         // ten frames
//   run.AdvanceSeconds(2.5);              // as many frames as 2.5 s take
//   EXPECT_TRUE(run.Logs().Contains("..."));

#include <filesystem>
#include <memory>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

struct HeadlessOptions {
    int framesPerSecond = 60;
    std::filesystem::path dataDir;  // empty: a new temporary folder, removed at the end
    bool consoleLog = false;        // copy log lines to standard error (CHROMA_TEST_LOG=1 also does)
};

class HeadlessRunner {
public:
    explicit HeadlessRunner(HeadlessOptions options = {});
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    World& GetWorld() { return *world_; }
    FakeClock& Clock() { return *clock_; }
    LogCapture& Logs() { return logs_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }

    void Step(int frames = 1);
    // Runs the frames that `seconds` take at the frame rate (at least one).
    void AdvanceSeconds(double seconds);
    void SetFramesPerSecond(int fps) { fps_ = fps > 0 ? fps : 60; }
    int FramesPerSecond() const { return fps_; }

    // Shuts the world down and starts a new one on the same data folder and clock, as a restart
    // of the app does. Scene builders must be registered again.
    void Restart();

private:
    void StartWorld();

    int fps_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    bool savedConsole_ = true;
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    LogCapture logs_;
    std::unique_ptr<World> world_;
};

}  // namespace engine
