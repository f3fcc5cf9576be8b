/*
 * Turns the designer's JSON list of analytics events into one asset file per event, sorted into a
 * folder for each kind. A table row describes a kind: its list, class, folder, naming rule and the
 * fields to check. The public methods pass a row to Generate, which rebuilds the folder, checks
 * and names the events, and then writes those whose names are unique. The counters of written and
 * skipped events run on across calls, while the returned bool tells whether that call had an
 * error.
 */
#include "Generator.h"

#include <map>
#include <optional>
#include <vector>

#include "analytics/AnalyticsEnums.h"
#include "platform/engine/Files.h"

namespace chromaevents {

namespace fs = std::filesystem;

// How FileNameOf builds a name. A new value needs a case there, or the name comes out empty and
// the event is skipped.
enum class NameRule { PurchaseInfo, EventKey, Resource, AdActionType, PurchaseChannel, Channel, ChannelStatus, AdInfo };

struct Generator::Kind {
    const char* list;       // the designer's list
    const char* className;  // the analytics object made for each event
    // Generate deletes this folder and makes it again, so two rows must not share one: the second
    // would remove the first one's files.
    const char* folder;
    // A rule that uses an enumeration field relies on the matching flag below, which has the field
    // checked before the name is built.
    NameRule rule;
    bool designKind;        // logs the event key first
    bool adFields;          // the game reads "gaAdType" and "gaAdAction"
    bool progressionField;  // the game reads "progressionStatus"
};

namespace {
const Generator::Kind* KindTable();

// A missing field and one that is not a string both give "", so callers need a single test for
// empty.
std::string TextField(const Json& event, const char* field) {
    auto it = event.find(field);
    return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The member name the game reads for an enumeration field (a name, or a number read as the
// value; absent: the value 0), or nothing when the game would refuse it.
template <class E>
std::optional<std::string> EnumText(const Json& event, const char* field) {
    // The argument of EnumMembers selects the list by its type. A name must match exactly and an
    // integer must equal a member's value. Other JSON types match nothing, so 1.0 or true is
    // refused although 1 may be accepted.
    auto it = event.find(field);
    for (const auto& m : EnumMembers(E{})) {
        if (it == event.end() || it->is_null()) {
            if (m.value == E{}) return std::string(m.name);
        } else if (it->is_string()) {
            if (m.name == it->get<std::string>()) return std::string(m.name);
        } else if (it->is_number_integer()) {
            if (static_cast<long long>(m.value) == it->get<long long>()) return std::string(m.name);
        }
    }
    return std::nullopt;
}

// Why the game would refuse the event's enumeration fields, or "" when it reads them.
std::string EnumProblem(const Generator::Kind& kind, const Json& event) {
    // Collects the fields this kind reads and reports the first one that is refused. A kind with
    // neither flag set has nothing to check and gives "".
    std::vector<std::pair<const char*, bool>> fields;
    if (kind.adFields) {
        fields.emplace_back("gaAdType", EnumText<analytics::AnalyticsAdType>(event, "gaAdType").has_value());
        fields.emplace_back("gaAdAction", EnumText<analytics::AnalyticsAdAction>(event, "gaAdAction").has_value());
    }
    if (kind.progressionField)
        fields.emplace_back("progressionStatus",
                            EnumText<analytics::AnalyticsProgressionStatus>(event, "progressionStatus").has_value());
    for (const auto& [field, known] : fields)
        if (!known) return std::string("its \"") + field + "\" holds " + event[field].dump() + ", which is no value of its kind";
    return {};
}

// A file name that stays in its folder: no separators, no dot names, nothing unprintable.
bool SafeFileName(const std::string& name) {
    // The length counts bytes, so a name with characters outside ASCII reaches the limit sooner.
    if (name.empty() || name == "." || name == ".." || name.front() == '.' || name.size() > 200) return false;
    // The unsigned type matters: as signed values, the bytes of UTF-8 letters would be negative
    // and fail the test for control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

// Touches no files yet. The folders that Generate deletes and makes lie below the root set here.
Generator::Generator(Json list, fs::path resourcesDir, LogSink log)
    : list_(std::move(list)), outRoot_(std::move(resourcesDir) / "AnalyticsEvents" / "GameAnalytics"), log_(std::move(log)) {}

void Generator::DeleteSubDirectory(const fs::path& path) {
    // With an error code the file system calls report failure without throwing. Generate judges
    // the outcome by whether the folder exists afterwards.
    std::error_code ec;
    if (fs::exists(path, ec)) fs::remove_all(path, ec);
}

void Generator::CreateSubDirectory(const fs::path& path) {
    std::error_code ec;
    // Makes missing parent folders too, so a first run needs no prepared tree.
    fs::create_directories(path, ec);
}

// Gives the name without its extension. When a record is missing it fills in why and returns "",
// so the caller has to look at why before it judges the name.
std::string Generator::FileNameOf(const Kind& kind, const Json& event, std::string& why) const {
    const std::string channel = TextField(event, "gameEvent");
    switch (kind.rule) {
        case NameRule::PurchaseInfo: return TextField(event, "purchaseInfo");
        case NameRule::EventKey: return TextField(event, "eventKey");
        case NameRule::AdInfo: return TextField(event, "advertisementInfo");
        case NameRule::Channel: return channel;
        case NameRule::PurchaseChannel: return "PurchaseEvent_" + channel;
        case NameRule::ChannelStatus:
            // For this rule and the next the enumeration fields have passed EnumProblem already,
            // so the empty fallback does not come into use.
            return channel + "_" + EnumText<analytics::AnalyticsProgressionStatus>(event, "progressionStatus").value_or("");
        case NameRule::AdActionType:
            return EnumText<analytics::AnalyticsAdAction>(event, "gaAdAction").value_or("") + "_" +
                   EnumText<analytics::AnalyticsAdType>(event, "gaAdType").value_or("");
        // The name comes from another record: the event holds a key into a table at the top of the
        // list, and that record's currency and flow type make the name. Currency "Gold" and flow
        // type "Sink" would give "Gold_Sink".
        case NameRule::Resource: {
            const std::string handler = TextField(event, "resourceEventDataHandler");
            auto table = list_.find("resourceEventDataHandlers");
            // The order matters: reading a key from a constant JSON object requires that the key
            // exists, so contains comes before the lookup.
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

// Works in two passes, since a name shared by several events shows only once the whole list is
// read. An entry that is no object or has no game event is counted as skipped but leaves the
// result true. A refused field, an unusable or shared name and a failed write make it false.
bool Generator::Generate(const Kind& kind) {
    const fs::path folder = outRoot_ / kind.folder;
    // Starting from an empty folder removes the assets of events that have left the list.
    DeleteSubDirectory(folder);
    CreateSubDirectory(folder);
    bool ok = fs::is_directory(folder);
    if (!ok) log_("cannot create " + folder.string(), true);
    auto lists = list_.find(kind.list);
    // A kind without a list is no error: its folder stays empty.
    if (lists == list_.end() || !lists->is_array()) return ok;
    struct Planned {
        // Points into list_, which must stay unchanged until the files are written.
        const Json* event;
        std::string channel;
        std::string name;
    };
    std::vector<Planned> planned;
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
            std::string why = EnumProblem(kind, event);
            // The name is built only after the enumeration fields pass. FileNameOf may still set
            // why, so the test below looks at it again and prefers that reason to the one about
            // the name.
            const std::string name = why.empty() ? FileNameOf(kind, event, why) : std::string();
            if (!why.empty() || !SafeFileName(name)) {
                log_("skipped an event of " + channel + ": " +
                         (why.empty() ? "its file name '" + name + "' is empty or leaves its folder" : why),
                     true);
                ++skipped_;
                ok = false;
                continue;
            }
            planned.push_back({&event, channel, name});
        }
    }
    // Entries that make one file would overwrite each other: none of them is written.
    std::map<std::string, std::vector<const Planned*>> byName;
    // The pointers are taken once planned is complete, because adding to the vector could move its
    // elements.
    for (const Planned& p : planned) byName[p.name].push_back(&p);
    // Goes through the vector and not the map, so that files and messages follow the order of the
    // list.
    for (const Planned& p : planned) {
        const auto& same = byName[p.name];
        if (same.size() > 1) {
            // The first entry of a group speaks for the whole group. If three events make "gold",
            // it logs one message with the three channels and adds 3 to skipped_, and the other
            // two pass silently.
            if (same.front() == &p) {
                std::string entries;
                for (const Planned* q : same) entries += (entries.empty() ? "" : ", ") + q->channel;
                log_("skipped " + std::to_string(same.size()) + " events that all make " + kind.folder + "/" + p.name +
                         ".asset: " + entries,
                     true);
                skipped_ += static_cast<int>(same.size());
                ok = false;
            }
            continue;
        }
        Json asset = Json::object();
        asset["kind"] = kind.className;
        asset["zubEvent"] = *p.event;
        // A failed write is logged and the remaining events are still tried.
        if (engine::Files::WriteAllTextAtomic(folder / (p.name + ".asset"), asset.dump(2) + "\n")) {
            ++written_;
        } else {
            log_("cannot write " + (folder / (p.name + ".asset")).string(), true);
            ok = false;
        }
    }
    return ok;
}

namespace {
// The methods below pick rows by index, so a row that is moved or inserted shifts them to another
// kind. The three flags at the end are designKind, adFields and progressionField, in that order.
const Generator::Kind kKinds[] = {
    {"businessEventList", "BusinessAnalyticsObject", "BusinessEvents", NameRule::PurchaseInfo, false, false, false},
    {"designEventList", "StandardAnalyticsObject", "DesignEvents", NameRule::EventKey, true, false, false},
    {"resourceEventList", "ParametricResourceAnalyticsObject", "ResourceEvents", NameRule::Resource, false, false, false},
    {"parametricAdsEventList", "ParametricAdsAnalyticsObject", "ParametricAdsEvents", NameRule::AdActionType, false, true,
     false},
    {"parametricBusinessEventList", "ParametricBusinessAnalyticsObject", "ParametricBusinessEvents",
     NameRule::PurchaseChannel, false, false, false},
    {"parametricDesignEventList", "ParametricAnalyticsObject", "ParametricDesignEvents", NameRule::Channel, true, false,
     false},
    {"parametricProgressionEventList", "ParametricProgressionAnalyticsObject", "ParametricProgressionEvents",
     NameRule::ChannelStatus, false, false, true},
    {"cpmEventList", "CpmAnalyticsObject", "CpmEvents", NameRule::AdInfo, false, false, false},
};
const Generator::Kind* KindTable() { return kKinds; }
}  // namespace

// This number and those below must match the row's place in kKinds.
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
    // Generate stands before the && so that it runs for every kind. With ok in front, the first
    // failure would stop the later kinds.
    for (const Kind& kind : kKinds) ok = Generate(kind) && ok;
    return ok;
}

}  // namespace chromaevents
