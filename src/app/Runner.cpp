#include "app/Runner.h"

#include <cstdio>
#include <cstdlib>

#include "app/Scenes.h"
#include "app/bot/Bot.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/InputScript.h"
#include "platform/render/Presentation.h"
#include "platform/services/DesktopDevice.h"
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
enum class SessionEnd { Done, NoDisplay };

// One run of the game: a world, its scenes, and the frame loop until quit or the limit. A
// windowed session reads the system clock; a headless one a virtual clock at 60 frames a second.
SessionEnd RunSession(const RunOptions& options, const std::filesystem::path& dataDir, bool headless) {
    constexpr double fps = 60.0;
    auto virtualClock = headless ? std::make_shared<engine::FakeClock>(std::chrono::system_clock::now()) : nullptr;
    engine::WorldOptions wo;
    wo.dataDir = dataDir;
    wo.clock = virtualClock;
    wo.headless = headless;
    engine::World world(wo);
    RegisterScenes();
    if (!headless) {
        render::PresentationOptions p;
        p.software = !options.hardwareRender;
        if (!render::Presentation::Open(p) && options.screenshot.empty()) {
            render::Presentation::Close();
            return SessionEnd::NoDisplay;
        }
    }
    if (!options.screenshot.empty())
        render::Presentation::ScheduleScreenshot(options.screenshot, options.frames.value_or(1));
    if (!options.inputScript.empty()) {
        std::string error;
        auto text = engine::Files::ReadAllText(options.inputScript);
        auto script = text ? input::InputScript::Parse(*text, &error) : std::nullopt;
        if (!script) {
            std::fprintf(stderr, "chroma-climb: input script %s: %s\n", options.inputScript.c_str(),
                         text ? error.c_str() : "cannot be read");
            render::Presentation::Close();
            return SessionEnd::Done;
        }
        input::Input::System().AddSource(std::make_shared<input::InputScript>(std::move(*script)));
    }
    std::shared_ptr<Bot> bot = options.bot ? std::make_shared<Bot>() : nullptr;
    if (bot) input::Input::System().AddSource(bot);
    engine::SceneManager::LoadScene(FirstScenePath);

    // Headless runs stop after 10 s of game time unless told otherwise; windows when closed.
    std::optional<long long> frameLimit = options.frames;
    std::optional<double> secondsLimit = options.seconds;
    if (headless && !frameLimit && !secondsLimit) secondsLimit = 10.0;
    for (long long frame = 0; !world.QuitRequested(); ++frame) {
        if (frameLimit && frame >= *frameLimit) break;
        if (secondsLimit && engine::Time::GameTimeAsDouble() >= *secondsLimit - 1e-9) break;
        if (virtualClock) virtualClock->Advance(1.0 / fps);
        world.Frame();
        if (frame == 0 && !headless) audio::Audio::Open();  // after the first picture is up
    }
    if (bot) {
        std::printf("%s\n", bot->SummaryLine().c_str());
    } else if (headless) {
        std::string scenes;
        for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
            scenes += (i ? "," : "") + engine::SceneManager::GetSceneAt(i)->Path();
        std::printf("headless: frames=%lld seconds=%.1f scenes=%s\n", engine::Time::FrameCount(),
                    engine::Time::GameTimeAsDouble(), scenes.c_str());
    }
    world.Shutdown();
    render::Presentation::Close();
    return SessionEnd::Done;
}
}  // namespace

void ApplyDeviceOptions(const RunOptions& options) {
    if (!options.deviceFile.empty()) services::DesktopDevice::SetFile(options.deviceFile);
    auto& device = services::DesktopDevice::Current();
    if (options.companionInstalled) device.SetCompanionInstalled(*options.companionInstalled);
    if (options.vpn) device.SetVpn(*options.vpn);
    for (const auto& extra : options.launchExtras) device.PutLaunchExtra(extra);
}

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
    ApplyDeviceOptions(options);
    startup::GlobalSettingsManager::SetKeepLogOutput(options.verbose);
    if (RunSession(options, dataDir, options.headless) == SessionEnd::NoDisplay) {
        std::fprintf(stderr, "chroma-climb: no display; running the headless demo\n");
        RunSession(options, dataDir, true);
    }
    return 0;
}

}  // namespace app
