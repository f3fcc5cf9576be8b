#include "app/Runner.h"

#include <cstdio>
#include <cstdlib>

#include "app/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "startup/sceneloader/GlobalSettingsManager.h"

namespace app {

std::filesystem::path DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local" / "share";
    else base = std::filesystem::temp_directory_path();
    return base / engine::Application::Identifier();
}

namespace {
int RunHeadless(const RunOptions& options, const std::filesystem::path& dataDir) {
    auto clock = std::make_shared<engine::FakeClock>(std::chrono::system_clock::now());
    engine::WorldOptions wo;
    wo.dataDir = dataDir;
    wo.clock = clock;
    wo.headless = true;
    engine::World world(wo);
    RegisterScenes();
    engine::SceneManager::LoadScene(FirstScenePath);

    const double fps = 60.0;
    long long frames = options.frames ? *options.frames
                                      : static_cast<long long>((options.seconds ? *options.seconds : 10.0) * fps);
    for (long long i = 0; i < frames && !world.QuitRequested(); ++i) {
        clock->Advance(1.0 / fps);
        world.Frame();
    }
    world.Shutdown();
    return 0;
}
}  // namespace

int Run(const RunOptions& options) {
    if (!options.configFile.empty() && !engine::Config::Load(options.configFile)) {
        std::fprintf(stderr, "chroma-climb: cannot use settings file %s\n", options.configFile.c_str());
        return 1;
    }
    std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::string why;
    if (!engine::Files::EnsureWritableDirectory(dataDir, &why)) {
        std::fprintf(stderr, "chroma-climb: cannot use the data folder %s: %s\n", dataDir.c_str(), why.c_str());
        return 1;
    }
    if (options.seedGiven) engine::Random::InitState(options.seed);
    startup::GlobalSettingsManager::SetKeepLogOutput(options.verbose);
    return RunHeadless(options, dataDir);
}

}  // namespace app
