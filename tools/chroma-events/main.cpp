// chroma-events: writes the analytics event asset files from a designer's list.
//   chroma-events generate LIST.json [--out DIR]     (DIR: the resources folder, default ./resources)

#include <CLI/CLI.hpp>

#include <cstdio>

#include "chroma_version.h"
#include "Generator.h"
#include "platform/engine/Files.h"
#include "platform/json/Record.h"

// Reads a designer's event list, checks it in stages and hands it to a Generator that writes the
// asset files. Each stage returns 1 with a message on stderr, so the Generator is built only from
// text that was read, parsed and found to be a JSON object. The generator must run before its
// counters are printed, since they are filled by GenerateAllEvents.
int main(int argc, char** argv) {
    CLI::App app{"Generates the analytics event asset files under <resources>/AnalyticsEvents/ from a designer's list"};
    app.set_version_flag("--version", "chroma-events " CHROMA_VERSION);
    app.require_subcommand(1);
    std::string listFile, outDir = "resources";
    auto* generate = app.add_subcommand("generate", "Write one asset file per listed event (each kind's folder is replaced)");
    generate->add_option("LIST", listFile, "The designer's list (JSON)")->required();
    generate->add_option("--out", outDir, "The resources folder to write into")->capture_default_str();
    // This macro returns from main itself on a usage error, --help or --version, so nothing below
    // runs then.
    CLI11_PARSE(app, argc, argv);

    auto text = engine::Files::ReadAllText(listFile);
    if (!text) {
        std::fprintf(stderr, "chroma-events: cannot read %s\n", listFile.c_str());
        return 1;
    }
    records::Json list;
    try {
        list = records::ParseJson(*text);
    } catch (const records::JsonError& e) {
        std::fprintf(stderr, "chroma-events: %s: %s\n", listFile.c_str(), e.what());
        return 1;
    }
    if (!list.is_object()) {
        std::fprintf(stderr, "chroma-events: %s: expected a JSON object of event lists\n", listFile.c_str());
        return 1;
    }
    chromaevents::Generator generator(std::move(list), outDir, [](const std::string& line, bool error) {
        if (error) std::fprintf(stderr, "chroma-events: %s\n", line.c_str());
        else std::printf("%s\n", line.c_str());
    });
    const bool ok = generator.GenerateAllEvents();
    std::printf("%d files written, %d events skipped\n", generator.FilesWritten(), generator.EventsSkipped());
    // Skipped events are reported in the summary but are not tested here; only the generator's
    // result sets the exit status.
    return ok ? 0 : 1;
}
