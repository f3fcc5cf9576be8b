/*
 * Runs a World frame by frame without a window, on a clock that moves by 1/fps just before each
 * frame. Construction settles logging and the data folder before the world starts, and teardown
 * ends the world before its folder.
 */
#include "platform/engine/BackgroundWork.h"
#include "platform/engine/HeadlessRunner.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

HeadlessRunner::HeadlessRunner(HeadlessOptions options) : fps_(options.framesPerSecond > 0 ? options.framesPerSecond : 60) {
    const char* env = std::getenv("CHROMA_TEST_LOG");
    Log::SetConsoleOutput(options.consoleLog || (env && std::string(env) == "1"));
    if (options.dataDir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "chroma-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs this mutable buffer.
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary data folder");
        dataDir_ = tmpl;
        ownsDataDir_ = true;
    } else {
        dataDir_ = options.dataDir;
        std::filesystem::create_directories(dataDir_);
    }
    Log::SetEnabled(true);
    StartWorld();
}

HeadlessRunner::~HeadlessRunner() {
    world_.reset();
    Log::SetEnabled(true);
    Log::SetConsoleOutput(true);
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void HeadlessRunner::StartWorld() {
    WorldOptions o;
    o.dataDir = dataDir_;
    o.clock = clock_;
    o.headless = true;
    world_ = std::make_unique<World>(std::move(o));
}

void HeadlessRunner::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        BackgroundWork::Pace(1.0 / fps_);
        clock_->Advance(1.0 / fps_);
        world_->Frame();
    }
}

void HeadlessRunner::AdvanceSeconds(double seconds) {
    // 2.5 s at 60 fps gives 150 frames; 1e-9 keeps rounding noise from adding one.
    Step(std::max(1, static_cast<int>(std::ceil(seconds * fps_ - 1e-9))));
}

void HeadlessRunner::Restart() {
    // Assignment alone would build the new world while the old one still lives on the same folder.
    world_.reset();
    StartWorld();
}

}  // namespace engine
