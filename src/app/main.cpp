#include <CLI/CLI.hpp>

#include "app/Runner.h"
#include "app/Scenes.h"

int main(int argc, char** argv) {
    CLI::App cli{"Chroma Climb - Color Bounce: tap to bounce the ball through the rings of its own colour."};
    app::RunOptions o;
    std::string dataDir, config, screenshot, inputScript;
    cli.add_flag("--headless", o.headless, "Run without a window, sound or real clock");
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "Stop after this many seconds of game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", dataDir, "Folder for the player's saved files");
    cli.add_option("--config", config, "Settings profile (JSON)");
    cli.add_flag("--bot", o.bot, "Let a simple player play");
    auto* seed = cli.add_option("--seed", o.seed, "Seed of the random draws");
    cli.add_flag("--verbose", o.verbose, "Keep the log on");
    cli.add_option("--screenshot", screenshot, "Write a PNG of frame N (--frames N, default 1) and quit");
    cli.add_option("--input-script", inputScript, "Play input from a script ('at 1.5 tap 270 480', 'frame 30 press PlayBtn')");
    cli.add_flag("--hardware", o.hardwareRender, "Draw with the GPU renderer instead of the software one");
    bool firstStart = false;
    cli.add_flag("--first-start", firstStart, "Start as on a first start: ask the privacy and consent questions again");
    CLI11_PARSE(cli, argc, argv);
    o.dataDir = dataDir;
    o.configFile = config;
    o.screenshot = screenshot;
    o.inputScript = inputScript;
    o.seedGiven = seed->count() > 0;
    app::SetFirstStart(firstStart);
    return app::Run(o);
}
