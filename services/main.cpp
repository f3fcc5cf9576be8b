// chroma-services: the local stand-in for every outside web service of the game.

#include <CLI/CLI.hpp>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "chroma_version.h"
#include "Service.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace {

// An empty variable counts as unset. XDG_DATA_HOME=/x gives /x/chroma-services; with only
// HOME=/home/u the result is /home/u/.local/share/chroma-services; with neither, the folder goes
// under the system's temporary directory. Only the path is built here; nothing is created.
std::filesystem::path DefaultDataDir() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local" / "share";
    else base = std::filesystem::temp_directory_path();
    return base / "chroma-services";
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "chroma-services: %s\n", message.c_str());
    return 1;
}

// An empty default path counts as a failure just like a profile that does not load, so the caller
// has one error to report for both.
bool LoadProfile(const std::string& given) {
    std::filesystem::path profile = given.empty() ? engine::Config::DefaultProfilePath() : std::filesystem::path(given);
    return !profile.empty() && engine::Config::Load(profile);
}

}  // namespace

int main(int argc, char** argv) {
    // Signals are taken by the main thread alone (sigwait below); the servers' threads inherit
    // the mask. A peer that hangs up must not end the program.
    // A program started in the background inherits SIGINT ignored, and an ignored signal never
    // reaches sigwait: take the default back first.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This has to run before the service starts its threads, because a thread copies the mask of
    // the one that creates it. A stop signal that arrives during startup stays pending until
    // sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Every open connection is a descriptor: take all the process may have.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // A process may raise its soft limit up to the hard one without privileges. If the call
        // fails, the old limit simply stays.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    CLI::App cli{
        "chroma-services: the local stand-in for the game's outside web services (report endpoint, remote "
        "configuration, analytics collectors, push, IP lookups, NTP) with a dashboard on http://127.0.0.1:8470/."};
    cli.set_version_flag("--version", "chroma-services " CHROMA_VERSION);
    std::string dataDir, host = "127.0.0.1", config;
    // -1 marks a port that was not given, since 0 is a valid choice that asks for an ephemeral
    // port.
    int port = -1, httpPort = -1, httpsPort = -1, ntpPort = -1;
    cli.add_option("--data-dir", dataDir, "Data folder (default $XDG_DATA_HOME/chroma-services)");
    cli.add_option("--host", host, "Loopback address to listen on (127.0.0.1 or ::1)")->capture_default_str();
    // The upper bound leaves room for the two ports derived from it: 65533 + 2 = 65535.
    cli.add_option("--port", port, "0: every port ephemeral; P: HTTP P, HTTPS P+1, NTP P+2")->check(CLI::Range(0, 65533));
    cli.add_option("--http-port", httpPort, "HTTP port (default 8470)")->check(CLI::Range(0, 65535));
    cli.add_option("--https-port", httpsPort, "HTTPS port of the report endpoint (default 8471)")->check(CLI::Range(0, 65535));
    cli.add_option("--ntp-port", ntpPort, "UDP port of the NTP responder (default 8123)")->check(CLI::Range(0, 65535));
    cli.add_option("--config", config, "Settings profile (default config/dev.json beside the program)");
    auto* pin = cli.add_subcommand("pin", "Print the report key's pin (made on first use), as the game pins it");
    std::string pinDataDir;
    pin->add_option("--data-dir", pinDataDir, "Data folder (default $XDG_DATA_HOME/chroma-services)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version; exit prints their text and returns 0, and a
        // nonzero code for real errors.
        return cli.exit(e);
    }

    try {
        if (pin->parsed()) {
            // The subcommand's own --data-dir wins over the one given before it, then comes the
            // default. This branch returns before the host check and the profile load, so the pin
            // can be printed without a settings profile.
            std::filesystem::path dir = !pinDataDir.empty() ? pinDataDir : !dataDir.empty() ? dataDir : DefaultDataDir().string();
            std::cout << services::EnsureReportKey(dir).pinText << std::endl;
            return 0;
        }
        if (!services::IsLoopbackLiteral(host))
            return Fail("--host must be a loopback address (127.0.0.1, another 127.x.x.x, or ::1), not \"" + host + "\"");
        if (!LoadProfile(config)) return Fail("cannot read the settings profile " + (config.empty() ? "config/dev.json" : config));

        services::ServiceOptions options;
        options.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
        options.host = host;
        if (port >= 0) {
            options.httpPort = port;
            // 0 must stay 0 for each port, as 0 + 1 would ask for port 1. With --port 9000 the
            // three are 9000, 9001 and 9002.
            options.httpsPort = port == 0 ? 0 : port + 1;
            options.ntpPort = port == 0 ? 0 : port + 2;
        }
        // Single ports are applied after --port and so override it: --port 9000 --ntp-port 0 keeps
        // 9000 and 9001 but makes NTP ephemeral. A port set by neither option keeps the default of
        // ServiceOptions.
        if (httpPort >= 0) options.httpPort = httpPort;
        if (httpsPort >= 0) options.httpsPort = httpsPort;
        if (ntpPort >= 0) options.ntpPort = ntpPort;
        if (auto seeds = engine::Files::FindShippedFolder("remote-config")) options.seedDir = *seeds;

        services::Service service(options);
        std::string error;
        // A failed bind ends the program with status 1 before anything is started or the port line
        // is printed.
        if (!service.Bind(&error)) return Fail(error);
        service.Start();
        auto ports = service.BoundPorts();
        // One JSON line tells a parent process the ports really bound, which it cannot know
        // beforehand when they are ephemeral.
        std::printf("{\"http\":%d,\"https\":%d,\"ntp\":%d}\n", ports.http, ports.https, ports.ntp);
        // Stdout is fully buffered when it is a pipe, and the main thread blocks next, so without
        // the flush a reader would wait for this line until exit.
        std::fflush(stdout);

        int signal = 0;
        sigwait(&stopSignals, &signal);
        engine::Log::Info(std::string("chroma-services: stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        service.Stop();
        return 0;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
