#pragma once
// Start-up of the game program: command line, settings, data folder, the frame loop.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Presentation.h"

namespace app {

struct RunOptions {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::filesystem::path dataDir;
    std::filesystem::path configFile;
    bool bot = false;
    unsigned long long seed = 0;
    bool seedGiven = false;
    bool verbose = false;
    std::filesystem::path screenshot;
    std::filesystem::path inputScript;
    std::filesystem::path recordInput;     // the session's input as a replayable script
    std::vector<std::string> commandLine;  // written at the top of a recording
    bool hardwareRender = false;
    bool untilMenu = false;            // quit when the menu first takes taps, saying how long that took
    bool frameStats = false;           // a table of frame times per scene at exit
    std::filesystem::path frameLog;    // a line per frame
    // The desktop device for this run: a description file, and single overrides of it.
    std::filesystem::path deviceFile;
    std::optional<bool> companionInstalled;
    std::optional<bool> vpn;
    std::optional<bool> notch;  // simulate the device's notch and rounded corners
    std::vector<std::string> launchExtras;  // KEY=VALUE
    // One of StandaloneSceneNames() to start in instead of the first scene; empty: the game.
    std::string startScene;
};

// The data folder the game uses when none is given: $XDG_DATA_HOME (or ~/.local/share) plus the
// package identifier.
std::filesystem::path DefaultDataDir();

// Puts the run's device flags into the desktop device description.
void ApplyDeviceOptions(const RunOptions& options);

// Runs the game; returns the process exit code.

// Shows an error to the player (title, text); false when it could not be shown.
using ErrorBox = std::function<bool(const std::string&, const std::string&)>;

// Says why the game cannot start: on standard error, and in a message box as well when the game
// would have opened a window (nothing shows where there is no display).
void TellStartFailure(const std::string& message, bool windowed, const ErrorBox& box = render::Presentation::ShowErrorBox);

// Runs the game; returns the process exit code: 1 when it cannot start (a bad settings file,
// data folder or input script).
int Run(const RunOptions& options);

}  // namespace app
