#pragma once
// Start-up of the game program: command line, settings, data folder, the frame loop.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    bool hardwareRender = false;
    // The desktop device for this run: a description file, and single overrides of it.
    std::filesystem::path deviceFile;
    std::optional<bool> companionInstalled;
    std::optional<bool> vpn;
    std::vector<std::string> launchExtras;  // KEY=VALUE
};

// The data folder the game uses when none is given: $XDG_DATA_HOME (or ~/.local/share) plus the
// package identifier.
std::filesystem::path DefaultDataDir();

// Puts the run's device flags into the desktop device description.
void ApplyDeviceOptions(const RunOptions& options);

// Runs the game; returns the process exit code.
int Run(const RunOptions& options);

}  // namespace app
