/*
 * Turns the text of an analytics object file into a filled event record. Each ReadAnalyticsFile
 * overload opens the file, which checks its kind and hands back the "zubEvent" object, and then
 * runs the small readers that match the parts of its record type. Assets are looked up by name
 * while reading, so they must be registered before the file is read. Nothing is kept between
 * calls. A failure is thrown midway and can leave the record half filled, so callers pass a fresh
 * one and use it only on success.
 */
#include "analytics/AnalyticsFileReader.h"

#include <set>

#include "analytics/AnalyticsObjects.h"

namespace analytics::files {

namespace {
// Parser errors are rethrown as std::runtime_error with their text kept, so callers deal with one
// kind of failure. Valid JSON that is not an object, such as a list or a number, is refused too.
Json ParseObject(const std::string& text) {
    Json root;
    try {
        root = records::ParseJson(text);
    } catch (const records::JsonError& e) {
        throw std::runtime_error(e.what());
    }
    if (!root.is_object()) throw std::runtime_error("the file is not a JSON object");
    return root;
}

// Looks up each name in the list as an asset of type P and appends it in file order. A missing or
// null field adds nothing, but one bad entry refuses the whole file. Unlike in AssetNamed, an
// empty name does not count as absent here; it is looked up like the others.
template <class P>
void ReadList(const Json& e, const char* field, const char* what,
              std::vector<ZubEventParameter<typename P::ValueType>>& out) {
    auto it = e.find(field);
    if (it == e.end() || it->is_null()) return;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + field + "\" must be a list of parameter names");
    for (const auto& item : *it) {
        if (!item.is_string()) throw std::runtime_error(std::string("\"") + field + "\" must be a list of parameter names");
        const std::string name = item.get<std::string>();
        P* p = engine::Assets::Get<P>(name);
        if (!p) throw std::runtime_error(std::string("it names the ") + what + " '" + name + "', which does not exist");
        out.push_back({p});
    }
}
}  // namespace

// Used to choose the class before anything else is known, so it does not look at "zubEvent"; Open
// parses the text again and checks that part.
std::string KindOf(const std::string& text) {
    Json root = ParseObject(text);
    auto it = root.find("kind");
    if (it == root.end() || !it->is_string()) throw std::runtime_error("the file names no \"kind\"");
    return it->get<std::string>();
}

Json Open(const std::string& text, std::string_view kind) {
    Json root = ParseObject(text);
    auto k = root.find("kind");
    if (k == root.end() || !k->is_string()) throw std::runtime_error("the file names no \"kind\"");
    if (k->get<std::string>() != kind)
        throw std::runtime_error("the file is a " + k->get<std::string>() + ", not a " + std::string(kind));
    auto e = root.find("zubEvent");
    if (e == root.end() || !e->is_object()) throw std::runtime_error("the file has no \"zubEvent\" object");
    // Returned by value, because the parsed root it belongs to ends with this function.
    return *e;
}

// A missing field and a null are treated alike: an empty string, or an error if required. An empty
// string written in the file counts as given.
std::string Text(const Json& e, const char* field, bool required) {
    auto it = e.find(field);
    if (it == e.end() || it->is_null()) {
        if (required) throw std::runtime_error(std::string("no \"") + field + "\" given");
        return {};
    }
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + field + "\" must be text");
    return it->get<std::string>();
}

// The channel is required, so a record read without error has one to register on.
void ReadBase(const Json& e, ZubBaseEvent& out) {
    out.gameEvent = AssetNamed<Norra::Toolbox::GameEvent>(e, "gameEvent", "channel", true);
}

void ReadStandard(const Json& e, ZubStandardEvent& out) {
    ReadBase(e, out);
    // Not required: a file without "eventKey" is accepted and gives an empty key.
    out.eventKey = Text(e, "eventKey");
}

// Fills the four lists, then refuses a key that occurs in two of them. What is compared is the
// parameter's key, not its asset name, so two differently named assets can clash. ReadList lets no
// null parameter through, which is why listKeys can dereference without a check.
void ReadLists(const Json& e, ZubParameterLists& out) {
    ReadList<StringEventParameter>(e, "stringParameters", "text parameter", out.stringParameters);
    ReadList<IntEventParameter>(e, "intParameters", "integer parameter", out.intParameters);
    ReadList<DoubleEventParameter>(e, "doubleParameters", "double parameter", out.doubleParameters);
    ReadList<LongEventParameter>(e, "longParameters", "long parameter", out.longParameters);
    // The same key in one list is the send-time error of the map; in two lists it would stop
    // every send of the event, so such a file is refused.
    auto listKeys = [](const auto& list) {
        std::set<std::string> k;
        for (const auto& w : list) k.insert(w.parameter->GetParameterKey());
        return k;
    };
    const std::set<std::string> sets[] = {listKeys(out.stringParameters), listKeys(out.intParameters),
                                          listKeys(out.doubleParameters), listKeys(out.longParameters)};
    // Must stay in the same order as sets, since one index serves both in the message.
    const char* names[] = {"stringParameters", "intParameters", "doubleParameters", "longParameters"};
    // Compares each pair of lists once, six pairs in all. With "level" in stringParameters and
    // intParameters, a = 0 and b = 1 meet it and the file is refused. Starting b at a + 1 keeps a
    // list from being compared with itself.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            for (const auto& key : sets[a])
                if (sets[b].count(key))
                    throw std::runtime_error("the parameter key '" + key + "' is in both " + names[a] + " and " +
                                             names[b]);
}

}  // namespace analytics::files

namespace analytics {

using namespace files;

void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubStandardEvent& out) {
    ReadStandard(Open(text, kind), out);
}
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricEvent& out) {
    // Kept in a local because two readers need the same record.
    Json e = Open(text, kind);
    ReadStandard(e, out);
    ReadLists(e, out);
}
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubBusinessEvent& out) {
    Json e = Open(text, kind);
    ReadStandard(e, out);
    // Required, because SendEvent dereferences the purchase record without a check.
    out.purchaseInfo = AssetNamed<PurchaseInfo>(e, "purchaseInfo", "purchase record", true);
}
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricBusinessEvent& out) {
    Json e = Open(text, kind);
    ReadStandard(e, out);
    out.purchaseInfo = AssetNamed<PurchaseInfo>(e, "purchaseInfo", "purchase record", true);
    ReadLists(e, out);
}
namespace {
// Shared by the plain and the parametric progression record. The progression parameter is required
// because sending dereferences it; the attempts and score parameters may be absent and stay null,
// which SendEvent tests for. A missing status becomes the zero value of its enum, while an unknown
// one throws.
void ReadProgression(const Json& e, ZubProgressionEvent& out) {
    ReadStandard(e, out);
    out.progressionStatus = EnumField<AnalyticsProgressionStatus>(e, "progressionStatus");
    out.progression = AssetNamed<StringEventParameter>(e, "progression", "text parameter", true);
    out.attemptsCountParameter = AssetNamed<StringEventParameter>(e, "attemptsCountParameter", "text parameter", false);
    out.score = AssetNamed<IntEventParameter>(e, "score", "integer parameter", false);
}
// Reads no "eventKey": the name a resource event is sent under is chosen from its flow type at
// send time.
void ReadResourceRecord(const Json& e, ZubResourceEvent& out) {
    ReadBase(e, out);
    out.resourceEventDataHandler =
        AssetNamed<ResourceEventDataHandler>(e, "resourceEventDataHandler", "resource record", true);
}
}  // namespace
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubProgressionEvent& out) {
    ReadProgression(Open(text, kind), out);
}
// The record is passed once as a progression event and once as the holder of the parameter lists.
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricProgressionEvent& out) {
    Json e = Open(text, kind);
    ReadProgression(e, out);
    ReadLists(e, out);
}
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubResourceEvent& out) {
    ReadResourceRecord(Open(text, kind), out);
}
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricResourceEvent& out) {
    Json e = Open(text, kind);
    ReadResourceRecord(e, out);
    ReadLists(e, out);
}

}  // namespace analytics
