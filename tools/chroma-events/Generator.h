#pragma once
// The edit-time generator of analytics event assets: turns a designer's list of events, grouped
// by kind, into one asset file per event under <resources>/AnalyticsEvents/GameAnalytics/<kind folder>/.
//
// The list is a JSON object with the generator's lists ("designEventList", "cpmEventList", ...),
// each a list of {"eventType": text, "zubEvents": [event records]}. Event records name their
// assets as the game's asset files do ("gameEvent": "onStartGame"). Resource events name a record
// of "resourceEventDataHandlers" ({name: {"resourceFlowType", "currency", ...}}), whose currency
// and flow make the file name.

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace chromaevents {

using Json = nlohmann::ordered_json;
using LogSink = std::function<void(const std::string& line, bool error)>;

class Generator {
public:
    // `resourcesDir`: the folder that holds AnalyticsEvents/.
    Generator(Json list, std::filesystem::path resourcesDir, LogSink log);

    // Runs every kind in the fixed order; false when a folder or file could not be written.
    bool GenerateAllEvents();
    bool GenerateBusinessEvent();
    bool GenerateDesignEvent();
    bool GenerateResourceEvent();
    bool GenerateParametricAdsEvent();
    bool GenerateParametricBusinessEvent();
    bool GenerateParametricDesignEvent();
    bool GenerateParametricProgressionEvent();
    bool GenerateCpmEvent();

    int FilesWritten() const { return written_; }
    int EventsSkipped() const { return skipped_; }

    static void DeleteSubDirectory(const std::filesystem::path& path);
    static void CreateSubDirectory(const std::filesystem::path& path);

    struct Kind;

private:
    bool Generate(const Kind& kind);
    std::string FileNameOf(const Kind& kind, const Json& event, std::string& why) const;

    Json list_;
    std::filesystem::path outRoot_;
    LogSink log_;
    int written_ = 0;
    int skipped_ = 0;
};

}  // namespace chromaevents
