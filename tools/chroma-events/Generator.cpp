#include "Generator.h"

#include "platform/engine/Files.h"

namespace chromaevents {

namespace fs = std::filesystem;

enum class NameRule { PurchaseInfo, EventKey, Resource, AdActionType, PurchaseChannel, Channel, ChannelStatus, AdInfo };

struct Generator::Kind {
    const char* list;       // the designer's list
    const char* className;  // the analytics object made for each event
    const char* folder;
    NameRule rule;
    bool designKind;        // logs the event key first
};

namespace {
const Generator::Kind* KindTable();

std::string TextField(const Json& event, const char* field) {
    auto it = event.find(field);
    return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The names that the enumerations give (numbers are read as the enumeration's values).
std::string EnumText(const Json& event, const char* field, std::initializer_list<const char*> names) {
    auto it = event.find(field);
    if (it == event.end() || it->is_null()) return *names.begin();
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) {
        auto n = it->get<long long>();
        if (n >= 0 && n < static_cast<long long>(names.size())) return names.begin()[n];
    }
    return {};
}

// A file name that stays in its folder: no separators, no dot names, nothing unprintable.
bool SafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.front() == '.' || name.size() > 200) return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

Generator::Generator(Json list, fs::path resourcesDir, LogSink log)
    : list_(std::move(list)), outRoot_(std::move(resourcesDir) / "AnalyticsEvents" / "GameAnalytics"), log_(std::move(log)) {}

void Generator::DeleteSubDirectory(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) fs::remove_all(path, ec);
}

void Generator::CreateSubDirectory(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
}

std::string Generator::FileNameOf(const Kind& kind, const Json& event, std::string& why) const {
    const std::string channel = TextField(event, "gameEvent");
    switch (kind.rule) {
        case NameRule::PurchaseInfo: return TextField(event, "purchaseInfo");
        case NameRule::EventKey: return TextField(event, "eventKey");
        case NameRule::AdInfo: return TextField(event, "advertisementInfo");
        case NameRule::Channel: return channel;
        case NameRule::PurchaseChannel: return "PurchaseEvent_" + channel;
        case NameRule::ChannelStatus:
            return channel + "_" + EnumText(event, "progressionStatus", {"Undefined", "Start", "Complete", "Fail"});
        case NameRule::AdActionType:
            return EnumText(event, "gaAdAction",
                            {"Undefined", "Clicked", "Show", "FailedShow", "RewardReceived", "Request", "Loaded"}) +
                   "_" +
                   EnumText(event, "gaAdType",
                            {"Undefined", "Video", "RewardedVideo", "Playable", "Interstitial", "OfferWall", "Banner"});
        case NameRule::Resource: {
            const std::string handler = TextField(event, "resourceEventDataHandler");
            auto table = list_.find("resourceEventDataHandlers");
            if (table == list_.end() || !table->is_object() || !table->contains(handler) ||
                !(*table)[handler].is_object()) {
                why = "its resource record '" + handler + "' is not in \"resourceEventDataHandlers\"";
                return {};
            }
            const Json& data = (*table)[handler];
            return TextField(data, "currency") + "_" + TextField(data, "resourceFlowType");
        }
    }
    return {};
}

bool Generator::Generate(const Kind& kind) {
    const fs::path folder = outRoot_ / kind.folder;
    DeleteSubDirectory(folder);
    CreateSubDirectory(folder);
    bool ok = fs::is_directory(folder);
    if (!ok) log_("cannot create " + folder.string(), true);
    auto lists = list_.find(kind.list);
    if (lists == list_.end() || !lists->is_array()) return ok;
    for (const Json& eventList : *lists) {
        if (!eventList.is_object()) continue;
        log_("<color=red>Event Type: " + TextField(eventList, "eventType") + "</color>", false);
        auto events = eventList.find("zubEvents");
        if (events == eventList.end() || !events->is_array()) continue;
        for (const Json& event : *events) {
            if (!event.is_object()) {
                log_("<color=red>Event subscription failed</color>", false);
                ++skipped_;
                continue;
            }
            if (kind.designKind) log_("<color=yellow>Event key: " + TextField(event, "eventKey") + "</color>", false);
            const std::string channel = TextField(event, "gameEvent");
            if (channel.empty()) {
                log_("<color=red>Event subscription failed</color>", false);
                ++skipped_;
                continue;
            }
            log_("<color=green>Event subscribe to: " + channel + "</color>", false);
            std::string why;
            const std::string name = FileNameOf(kind, event, why);
            if (!SafeFileName(name)) {
                log_("skipped an event of " + channel + ": " +
                         (why.empty() ? "its file name '" + name + "' is empty or leaves its folder" : why),
                     true);
                ++skipped_;
                ok = false;
                continue;
            }
            Json asset = Json::object();
            asset["kind"] = kind.className;
            asset["zubEvent"] = event;
            if (engine::Files::WriteAllTextAtomic(folder / (name + ".asset"), asset.dump(2) + "\n")) {
                ++written_;
            } else {
                log_("cannot write " + (folder / (name + ".asset")).string(), true);
                ok = false;
            }
        }
    }
    return ok;
}

namespace {
const Generator::Kind kKinds[] = {
    {"businessEventList", "BusinessAnalyticsObject", "BusinessEvents", NameRule::PurchaseInfo, false},
    {"designEventList", "StandardAnalyticsObject", "DesignEvents", NameRule::EventKey, true},
    {"resourceEventList", "ParametricResourceAnalyticsObject", "ResourceEvents", NameRule::Resource, false},
    {"parametricAdsEventList", "ParametricAdsAnalyticsObject", "ParametricAdsEvents", NameRule::AdActionType, false},
    {"parametricBusinessEventList", "ParametricBusinessAnalyticsObject", "ParametricBusinessEvents",
     NameRule::PurchaseChannel, false},
    {"parametricDesignEventList", "ParametricAnalyticsObject", "ParametricDesignEvents", NameRule::Channel, true},
    {"parametricProgressionEventList", "ParametricProgressionAnalyticsObject", "ParametricProgressionEvents",
     NameRule::ChannelStatus, false},
    {"cpmEventList", "CpmAnalyticsObject", "CpmEvents", NameRule::AdInfo, false},
};
const Generator::Kind* KindTable() { return kKinds; }
}  // namespace

bool Generator::GenerateBusinessEvent() { return Generate(KindTable()[0]); }
bool Generator::GenerateDesignEvent() { return Generate(KindTable()[1]); }
bool Generator::GenerateResourceEvent() { return Generate(KindTable()[2]); }
bool Generator::GenerateParametricAdsEvent() { return Generate(KindTable()[3]); }
bool Generator::GenerateParametricBusinessEvent() { return Generate(KindTable()[4]); }
bool Generator::GenerateParametricDesignEvent() { return Generate(KindTable()[5]); }
bool Generator::GenerateParametricProgressionEvent() { return Generate(KindTable()[6]); }
bool Generator::GenerateCpmEvent() { return Generate(KindTable()[7]); }

bool Generator::GenerateAllEvents() {
    bool ok = true;
    for (const Kind& kind : kKinds) ok = Generate(kind) && ok;
    return ok;
}

}  // namespace chromaevents
