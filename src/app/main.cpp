/*
 * Turns the command line into a RunOptions and hands it to the app's runner, whose result becomes
 * the exit code. Simple switches are bound straight to the options, while values that need
 * converting, or whose absence matters, go through locals and are copied after parsing. Listing
 * the notifications ends the program before any run starts.
 */
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "app/Scenes.h"
#include "chroma_version.h"
#include "platform/services/DesktopLocalNotifications.h"

int main(int argc, char** argv) {
    CLI::App cli{"Chroma Climb - Color Bounce: tap to bounce the ball through the rings of its own colour."};
    cli.set_version_flag("--version", "chroma-climb " CHROMA_VERSION);
    app::RunOptions o;
    std::string dataDir, config, screenshot, inputScript;
    cli.add_flag("--headless", o.headless, "Run without a window, sound or real clock");
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "Stop after this many seconds of game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", dataDir, "Folder for the player's saved files");
    cli.add_option("--config", config, "Settings profile (JSON)");
    cli.add_flag("--bot", o.bot, "Let a simple player play");
    // The option handle is kept so that a seed given by the player can be told from the default,
    // even when both have the same value.
    auto* seed = cli.add_option("--seed", o.seed, "Seed of the random draws");
    cli.add_flag("--verbose", o.verbose, "Keep the log on");
    cli.add_option("--screenshot", screenshot, "Write a PNG of frame N (--frames N, default 1) and quit");
    cli.add_option("--input-script", inputScript, "Play input from a script ('at 1.5 tap 270 480', 'frame 30 press PlayBtn')");
    std::string recordInput;
    cli.add_option("--record-input", recordInput, "Write this session's input as a script that --input-script plays again");
    cli.add_flag("--hardware", o.hardwareRender, "Draw with the GPU renderer instead of the software one");
    cli.add_flag("--frame-stats", o.frameStats, "Print frame times per scene at exit (update, layout, drawing)");
    cli.add_flag("--until-menu", o.untilMenu, "Answer the start-up questions at once, quit when the menu takes taps and print how long the start took");
    std::string frameLog;
    cli.add_option("--frame-log", frameLog, "Write a line per frame with its times to FILE");
    bool firstStart = false;
    cli.add_flag("--first-start", firstStart, "Start as on a first start: ask the privacy and consent questions again");
    std::string device, companion;
    std::vector<std::string> intentExtras;
    cli.add_option("--device", device, "Desktop device description (JSON) instead of config/device.json");
    cli.add_option("--companion", companion, "Whether the companion rewards app is installed for this run")
        ->check(CLI::IsMember({"installed", "absent"}));
    bool vpnOn = false;
    // One flag with two spellings gives three states: on, off, or not mentioned. The bool alone
    // cannot show the third, so the handle's count is checked after parsing.
    auto* vpn = cli.add_flag("--vpn,!--no-vpn", vpnOn, "The active network is (or is not) a VPN for this run");
    bool notchOn = false;
    auto* notch = cli.add_flag("--notch,!--no-notch", notchOn,
                               "Simulate (or not) the device's notch and rounded corners in the window");
    cli.add_option("--intent", intentExtras, "An extra of the launch intent, KEY=VALUE (repeatable)")
        ->check([](const std::string& extra) {
            // An empty string means the value is accepted. "a=1" and "a=" pass, while "abc" has no
            // equals sign and "=1" has no key, so both are refused.
            auto eq = extra.find('=');
            return eq == std::string::npos || eq == 0 ? std::string("expected KEY=VALUE") : std::string();
        });
    cli.add_option("--scene", o.startScene, "Start in this scene instead of the game (KitGallery: the toolbox kit)")
        ->check(CLI::IsMember(app::StandaloneSceneNames()));
    bool listNotifications = false;
    cli.add_flag("--notifications", listNotifications, "List the scheduled notifications and when they come, then quit");
    int openedFrom = 0;
    auto* opened = cli.add_option("--opened-from-notification", openedFrom,
                                  "Start as if notification ID (see --notifications) had been tapped");
    // The macro returns from main by itself for --help, --version and parse errors, so nothing
    // below runs on a bad command line.
    CLI11_PARSE(cli, argc, argv);
    if (listNotifications) {
        std::vector<std::string> lines;
        // Uses the default folder when none is given, so that the list describes the same saved
        // schedule a normal start would use.
        bool ok = services::DesktopLocalNotifications::DescribeSchedule(dataDir.empty() ? app::DefaultDataDir() : std::filesystem::path(dataDir), lines);
        for (const auto& line : lines) std::printf("%s\n", line.c_str());
        // Lines gathered before a failure are still printed; the failure shows in exit code 1.
        return ok ? 0 : 1;
    }
    // Tests whether the option was given, not its value, because 0 is also what an absent option
    // leaves behind.
    if (opened->count() > 0) services::DesktopLocalNotifications::SetOpenedFrom(openedFrom);
    o.deviceFile = device;
    // Left untouched when the option is absent, so that the run keeps whatever the options hold by
    // default; the same goes for the VPN and notch below.
    if (!companion.empty()) o.companionInstalled = companion == "installed";
    if (vpn->count() > 0) o.vpn = vpnOn;
    if (notch->count() > 0) o.notch = notchOn;
    o.launchExtras = intentExtras;
    o.dataDir = dataDir;
    o.configFile = config;
    o.screenshot = screenshot;
    o.inputScript = inputScript;
    o.recordInput = recordInput;
    // Skips the program name and keeps the arguments as typed.
    o.commandLine.assign(argv + 1, argv + argc);
    o.frameLog = frameLog;
    o.seedGiven = seed->count() > 0;
    // Set before Run, since the start-up questions are asked during the run.
    app::SetFirstStart(firstStart);
    return app::Run(o);
}
