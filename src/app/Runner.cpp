#include "app/Runner.h"
#include "app/StartSettings.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "app/Scenes.h"
#include "app/scenes/ArtWarmUp.h"
#include "app/bot/Bot.h"
#include "app/bot/StartWatch.h"
#include "persistence/Settings.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/Application.h"
#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/FrameStats.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/render/Draw.h"
#include "platform/render/Painter.h"
#include "platform/render/Presentation.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/DesktopDevice.h"
#include "platform/ui/UISystem.h"
#include "toolbox/sceneloader/GlobalSettingsManager.h"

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

// The device's notch and rounded corners: the screen facts' safe area leaves them out, and an
// overlay above everything paints them black, as the phone's glass would show them.
void SimulateCutout(const services::DeviceSafeArea& area) {
    if (!area.simulate) return;
    engine::ScreenCutout& cutout = engine::Screen::State().cutout;
    cutout = {static_cast<float>(area.top), static_cast<float>(area.bottom), static_cast<float>(area.left),
              static_cast<float>(area.right), static_cast<float>(area.notchWidth), static_cast<float>(area.cornerRadius)};
    render::RenderSystem::Get().AddOverlay(1 << 20, [](render::DrawList& list, const render::Viewport& viewport) {
        render::DrawCutout(list, viewport, engine::Screen::State().cutout);
    });
}

// The scene a frame is booked under: the last one loaded that is still open.
std::string_view TopScenePath() {
    int count = engine::SceneManager::SceneCount();
    return count > 0 ? std::string_view(engine::SceneManager::GetSceneAt(count - 1)->Path()) : "(none)";
}

// What is wrong with the settings profile, checked once before anything runs; "" when nothing.
// Settings the game does not know are left alone.
std::string SettingsProblem() {
    if (engine::Config::LoadedFrom().empty() && engine::Config::Root().empty())
        return "no usable settings profile beside the program (use --config FILE)";
    try {
        CheckStartSettings();
    } catch (const Norra::Toolbox::SettingError& e) {
        return e.what();
    }
    return {};
}

// One run of the game: a world, its scenes, and the frame loop until quit or the limit. A
// windowed session reads the system clock; a headless one a virtual clock at 60 frames a second.
SessionEnd RunSession(const RunOptions& options, const std::filesystem::path& dataDir, bool headless,
                      const std::optional<input::InputScript>& script, input::InputRecorder* recorder) {
    constexpr double fps = 60.0;
    auto virtualClock = headless ? std::make_shared<engine::FakeClock>(std::chrono::system_clock::now()) : nullptr;
    engine::WorldOptions wo;
    wo.dataDir = dataDir;
    wo.clock = virtualClock;
    wo.headless = headless;
    engine::World world(wo);
    RegisterScenes();
    SimulateCutout(services::DesktopDevice::Current().safeArea);
    const render::PresentationOptions window;
    if (headless) {
        render::UpdateScreenFacts(window.width, window.height);  // the picture a window would show
        ui::UISystem::Get().SetLayoutOnDemand(options.screenshot.empty());
    } else {
        render::PresentationOptions p = window;
        p.software = !options.hardwareRender;
        if (!render::Presentation::Open(p) && options.screenshot.empty()) {
            render::Presentation::Close();
            return SessionEnd::NoDisplay;
        }
    }
    if (!options.screenshot.empty())
        render::Presentation::ScheduleScreenshot(options.screenshot, options.frames.value_or(1));
    if (script) input::Input::System().AddSource(std::make_shared<input::InputScript>(*script));
    if (recorder) recorder->Attach(input::Input::System(), !headless);
    std::shared_ptr<Bot> bot = options.bot ? std::make_shared<Bot>() : nullptr;
    if (bot) input::Input::System().AddSource(bot);
    std::shared_ptr<StartWatch> watch = options.untilMenu ? std::make_shared<StartWatch>() : nullptr;
    if (watch) input::Input::System().AddSource(watch);
    engine::SceneManager::LoadScene(options.startScene.empty() ? std::string(FirstScenePath)
                                                               : "Scenes/" + options.startScene);

    // Headless runs stop after 10 s of game time unless told otherwise; windows when closed.
    std::optional<long long> frameLimit = options.frames;
    std::optional<double> secondsLimit = options.seconds;
    if (headless && !frameLimit && !secondsLimit) secondsLimit = 10.0;
    engine::FrameStats::Frame firstFrame;
    for (long long frame = 0; !world.QuitRequested(); ++frame) {
        if (frameLimit && frame >= *frameLimit) break;
        if (secondsLimit && engine::Time::GameTimeAsDouble() >= *secondsLimit - 1e-9) break;
        if (virtualClock) {
            engine::BackgroundWork::Pace(1.0 / fps);  // network answers come in real time
            // A replayed session on a real clock gives each frame's length.
            std::optional<double> length = script ? script->FrameDelta(frame + 1) : std::nullopt;
            virtualClock->Advance(length.value_or(1.0 / fps));
        }
        engine::FrameStats::BeginFrame();
        world.Frame();
        engine::FrameStats::EndFrame(TopScenePath());
        if (frame == 0) {
            firstFrame = engine::FrameStats::LastFrame();
            // Opening the sound device loads libraries under the loader's lock, which the first
            // frame's first calls into SDL need too. Music started before then plays once it opens.
            if (!headless) audio::Audio::OpenInBackground();
        }
        if (watch && MenuTakesTaps()) {
            std::printf("%s\n", watch->ReportLine(firstFrame).c_str());
            break;
        }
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
    audio::AudioSystem::Get().FinishOpening();  // before the display goes
    world.Shutdown();
    render::Presentation::Close();
    if (options.frameStats) std::printf("%s", engine::FrameStats::Summary().c_str());
    engine::FrameStats::OpenLog("");  // writes out the frame log
    return SessionEnd::Done;
}

// The script of --input-script, or a message saying why it cannot be played.
std::optional<input::InputScript> LoadInputScript(const std::filesystem::path& file, std::string& why) {
    auto text = engine::Files::ReadAllText(file);
    if (!text) {
        why = "cannot be read";
        return std::nullopt;
    }
    return input::InputScript::Parse(*text, &why);
}
}  // namespace

void ApplyDeviceOptions(const RunOptions& options) {
    if (!options.deviceFile.empty()) services::DesktopDevice::SetFile(options.deviceFile);
    auto& device = services::DesktopDevice::Current();
    if (options.companionInstalled) device.SetCompanionInstalled(*options.companionInstalled);
    if (options.vpn) device.SetVpn(*options.vpn);
    if (options.notch) device.safeArea.simulate = *options.notch;
    for (const auto& extra : options.launchExtras) device.PutLaunchExtra(extra);
}

void TellStartFailure(const std::string& message, bool windowed, const ErrorBox& box) {
    std::fprintf(stderr, "chroma-climb: %s\n", message.c_str());
    if (windowed && box) box(engine::Application::ProductName(), message);
}

int Run(const RunOptions& options) {
    if (!options.configFile.empty() && !engine::Config::Load(options.configFile)) {
        std::fprintf(stderr, "chroma-climb: cannot use settings file %s\n", options.configFile.c_str());
        return 1;
    }
    if (std::string problem = SettingsProblem(); !problem.empty()) {
        std::fprintf(stderr, "chroma-climb: %s\n", problem.c_str());
        return 1;
    }
    std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::string why;
    if (!engine::Files::EnsureWritableDirectory(dataDir, &why)) {
        TellStartFailure("cannot use the data folder " + dataDir.string() + ": " + why, !options.headless);
        return 1;
    }
    std::optional<input::InputScript> script;
    if (!options.inputScript.empty()) {
        script = LoadInputScript(options.inputScript, why);
        if (!script) {
            std::fprintf(stderr, "chroma-climb: input script %s: %s\n", options.inputScript.c_str(), why.c_str());
            return 1;
        }
    }
    if (!options.frameLog.empty() && !engine::FrameStats::OpenLog(options.frameLog)) {
        std::fprintf(stderr, "chroma-climb: cannot write the frame log %s\n", options.frameLog.c_str());
        return 1;
    }
    engine::FrameStats::SetEnabled(options.frameStats || !options.frameLog.empty() || options.untilMenu);
    // The seed: --seed, else the script's, else a drawn one when the session is recorded.
    std::optional<unsigned long long> seed;
    if (options.seedGiven) seed = options.seed;
    else if (script && script->Seed()) seed = script->Seed();
    else if (!options.recordInput.empty()) seed = (static_cast<unsigned long long>(std::random_device{}()) << 32) | std::random_device{}();
    if (seed) engine::Random::InitState(*seed);
    std::unique_ptr<input::InputRecorder> recorder;
    if (!options.recordInput.empty()) {
        recorder = std::make_unique<input::InputRecorder>();
        std::string line = "chroma-climb " + engine::Application::Version() + " input;";
        for (const std::string& arg : options.commandLine) line += " " + arg;
        const std::vector<std::string> header{
            line, "replay: chroma-climb --headless --input-script FILE (same settings, device and saved state)"};
        if (!recorder->Open(options.recordInput, *seed, header, &why)) {
            std::fprintf(stderr, "chroma-climb: input recording %s: %s\n", options.recordInput.c_str(), why.c_str());
            return 1;
        }
    }
    ApplyDeviceOptions(options);
    // Work that only a window or a sound device needs: headless runs make blank pictures (unless
    // a screenshot shows them) and silent sounds of the same sizes.
    if (options.headless) audio::SoundBank::SetSilent(true);
    if (options.headless && options.screenshot.empty()) render::Painter::SetEnabled(false);
    startup::GlobalSettingsManager::SetKeepLogOutput(options.verbose);
    WarmUpAhead();  // beside the display's and the first scene's start
    if (RunSession(options, dataDir, options.headless, script, recorder.get()) == SessionEnd::NoDisplay) {
        std::fprintf(stderr, "chroma-climb: no display; running the headless demo\n");
        audio::SoundBank::SetSilent(true);
        RunSession(options, dataDir, true, script, recorder.get());
    }
    if (recorder && !recorder->Close()) {
        std::fprintf(stderr, "chroma-climb: input recording %s could not be written whole\n", options.recordInput.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
