/*
 * Checks request bodies and turns them into rows, setting changes or plain texts. Most readers
 * start with ReadJsonBody, which applies the size limit and parses; ReadDocument does both itself.
 * Bad input is reported by an empty result with a status and message in the Refusal, so callers
 * must test the result before using it. Settings are checked through the rule table, which pairs
 * each name with its check function.
 */
#include "Requests.h"

#include <arpa/inet.h>

#include <regex>

namespace services {

namespace {

std::optional<std::string> CheckThrottle(const Json& v, std::string* error) {
    // The type test comes first because get throws on a text. Booleans and 60.0 are not integers
    // here, and an unsigned value too large for int64 turns negative and is refused as well.
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 7 * 24 * 3600) {
        *error = "fetchThrottleSeconds must be a whole number of seconds from 0 to 604800";
        return std::nullopt;
    }
    return std::to_string(v.get<std::int64_t>());
}
std::optional<std::string> CheckPublicIp(const Json& v, std::string* error) {
    // The empty text needs its own test because inet_pton does not accept it.
    if (!v.is_string() || (!v.get<std::string>().empty() && !IsAddressLiteral(v.get<std::string>()))) {
        *error = "publicIp must be an IPv4 or IPv6 address, or \"\" for the caller's own";
        return std::nullopt;
    }
    return v.get<std::string>();
}
std::optional<std::string> CheckCountryName(const Json& v, std::string* error) {
    // The limit counts UTF-8 bytes, not letters: "Österreich" has 10 letters but takes 11 bytes.
    if (!v.is_string() || v.get<std::string>().size() > 64) {
        *error = "geoCountryName must be a text of at most 64 bytes";
        return std::nullopt;
    }
    return v.get<std::string>();
}
std::optional<std::string> CheckCountryCode(const Json& v, std::string* error) {
    // The optional group lets the empty text match; regex_match requires the whole text to fit, so
    // "DEU" fails.
    static const std::regex pattern("([A-Z]{2})?");
    if (!v.is_string() || !std::regex_match(v.get<std::string>(), pattern)) {
        *error = "geoCountryCode must be two capital letters, or \"\" for a lookup without a code";
        return std::nullopt;
    }
    return v.get<std::string>();
}

}  // namespace

// Writes compact JSON and replaces invalid UTF-8, where the default handler would throw.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool IsAddressLiteral(const std::string& text) {
    // Sized for IPv6, so it also holds the 4 bytes of an IPv4 address; only the success of the
    // parse matters.
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// Accepts 1 to 128 ASCII letters, digits, dots, underscores, colons and hyphens; the empty text,
// spaces and slashes fail.
bool IsSafeName(const std::string& text) {
    static const std::regex pattern("[A-Za-z0-9._:-]{1,128}");
    return std::regex_match(text, pattern);
}

const std::vector<SettingRule>& SettingRules() {
    static const std::vector<SettingRule> rules = {
        {"fetchThrottleSeconds", 0, CheckThrottle},
        {"publicIp", "", CheckPublicIp},
        {"geoCountryName", "Germany", CheckCountryName},
        {"geoCountryCode", "DE", CheckCountryCode},
    };
    return rules;
}


std::optional<Json> ReadJsonBody(std::string_view body, std::size_t limit, Refusal* refusal) {
    // Tested before parsing, so an oversized body costs no parse and gets 413, while malformed
    // JSON gets 400.
    if (body.size() > limit) {
        *refusal = {413, "the body is over " + std::to_string(limit) + " bytes"};
        return std::nullopt;
    }
    std::string error;
    auto json = records::TryParseJson(body, &error, {limit, 32});
    if (!json) *refusal = {400, "the body is " + error};
    return json;
}

// With `refused` null, the first bad event refuses the whole batch. Otherwise bad events are
// listed there by index and the rest are kept: if the second of three is bad, the rows hold events
// 0 and 2 and `refused` holds index 1. The result can then be an empty list, which still counts as
// success. Faults in the body as a whole refuse the batch either way.
std::optional<std::vector<EventRow>> ReadEventBatch(std::string_view collector, std::string_view text,
                                                    Refusal* refusal, Json* refused) {
    auto refuse = [&](int status, std::string message) {
        *refusal = {status, std::move(message)};
        return std::nullopt;
    };
    auto body = ReadJsonBody(text, kHttpBodyLimit, refusal);
    if (!body) return std::nullopt;
    if (!body->is_object() || !body->contains("events") || !(*body)["events"].is_array())
        return refuse(400, "the body must be an object with an array of events");
    if (body->contains("device") && !(*body)["device"].is_string()) return refuse(400, "device must be a text");
    const Json& events = (*body)["events"];
    // Checked before the reserve below, so the batch limit also bounds that allocation.
    if (events.size() > static_cast<size_t>(kBatchLimit))
        return refuse(413, "a batch holds at most " + std::to_string(kBatchLimit) + " events");
    // value() throws when the key holds another type, so this relies on the text check above; a
    // missing device becomes "".
    std::string device = body->value("device", "");
    std::vector<EventRow> rows;
    rows.reserve(events.size());
    // Reset only once the body has passed, so the caller gets `[]` when no event is bad, and the
    // old content remains when the whole body is refused.
    if (refused) *refused = Json::array();
    for (size_t i = 0; i < events.size(); ++i) {
        const Json& e = events[i];
        std::string at = "events[" + std::to_string(i) + "]";
        std::optional<std::string> problem;
        auto isText = [&](const char* key) { return e.contains(key) && e[key].is_string(); };
        // The order matters: each test relies on the ones before it, and indexing a const object
        // by a missing key is undefined, so presence is checked before access.
        if (!e.is_object())
            problem = at + " is not an object";
        else if (!isText("service") || e["service"] != collector)
            problem = at + ".service must be \"" + std::string(collector) + "\"";
        else if (!isText("name") || e["name"].get_ref<const std::string&>().empty() ||
            e["name"].get_ref<const std::string&>().size() > 256)
            problem = at + ".name must be a text of 1 to 256 bytes";
        else if (e.contains("parameters") && !e["parameters"].is_object())
            problem = at + ".parameters must be an object";
        else if (!e.contains("sequence") || !e["sequence"].is_number_integer() || e["sequence"].get<std::int64_t>() < 0)
            problem = at + ".sequence must be a whole number from 0";
        if (problem) {
            if (!refused) return refuse(400, *problem);
            refused->push_back(Json{{"index", i}, {"error", *problem}});
            continue;
        }
        EventRow row;
        row.service = collector;
        row.device = device;
        row.name = e["name"];
        // Stored as JSON text, with "{}" for absent parameters so that the column always holds an
        // object.
        row.parameters = e.contains("parameters") ? Dump(e["parameters"]) : "{}";
        row.sequence = e["sequence"];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::string> ReadFetchRequest(std::string_view text, Refusal* refusal) {
    // An empty body gives an empty id, just like an object without appInstanceId; only an empty
    // optional means refusal.
    if (text.empty()) return std::string();
    auto body = ReadJsonBody(text, kDocumentLimit, refusal);
    if (!body) return std::nullopt;
    if (!body->is_object() || (body->contains("appInstanceId") && !(*body)["appInstanceId"].is_string())) {
        *refusal = {400, "the body must be an object with a text appInstanceId"};
        return std::nullopt;
    }
    return body->value("appInstanceId", "");
}

std::optional<std::string> ReadDocument(std::string_view text, Refusal* refusal) {
    if (text.size() > kDocumentLimit) {
        *refusal = {413, "a document holds at most " + std::to_string(kDocumentLimit) + " bytes"};
        return std::nullopt;
    }
    std::string error;
    // Parsing only validates here. The original text is returned unchanged, with its spacing and
    // key order, and an empty text is accepted without a parse.
    if (!text.empty() && !records::TryParseJson(text, &error, {kDocumentLimit, 32})) {
        *refusal = {400, "the text is " + error};
        return std::nullopt;
    }
    return std::string(text);
}

std::optional<std::vector<std::pair<std::string, std::string>>> ReadSettingsChange(std::string_view text,
                                                                                   Refusal* refusal) {
    auto body = ReadJsonBody(text, kDocumentLimit, refusal);
    if (!body) return std::nullopt;
    if (!body->is_object()) {
        *refusal = {400, "the settings must be a JSON object"};
        return std::nullopt;
    }
    std::vector<std::pair<std::string, std::string>> changes;
    // All or nothing: one unknown name or bad value drops the changes gathered so far. An empty
    // object gives an empty list, not a refusal.
    for (const auto& item : body->items()) {
        const std::string key = item.key();  // a named copy: clang lets no lambda capture a binding
        const auto& value = item.value();
        auto rule = std::find_if(SettingRules().begin(), SettingRules().end(),
                                 [&](const SettingRule& s) { return key == s.name; });
        if (rule == SettingRules().end()) {
            *refusal = {400, "no setting named " + key};
            return std::nullopt;
        }
        std::string error;
        // The check also converts the value to its stored text, so the number 3600 becomes "3600".
        auto stored = rule->check(value, &error);
        if (!stored) {
            *refusal = {400, error};
            return std::nullopt;
        }
        changes.emplace_back(key, *stored);
    }
    return changes;
}

std::optional<PushRow> ReadPushMessage(std::string_view text, Refusal* refusal) {
    auto body = ReadJsonBody(text, kDocumentLimit, refusal);
    if (!body) return std::nullopt;
    // Includes the object test, so an array or a bare number as body is refused below with the
    // device message.
    auto isText = [&](const char* key) { return body->is_object() && body->contains(key) && (*body)[key].is_string(); };
    std::string problem;
    // IsSafeName runs only after isText, because converting a value of another type to a string
    // throws. Title and body may be empty texts.
    if (!isText("device") || !IsSafeName((*body)["device"])) problem = "device must be a device name";
    else if (!isText("title") || !isText("body")) problem = "title and body must be texts";
    else if (body->contains("data") && !(*body)["data"].is_object()) problem = "data must be an object";
    if (!problem.empty()) {
        *refusal = {400, problem};
        return std::nullopt;
    }
    PushRow push;
    push.device = (*body)["device"];
    push.title = (*body)["title"];
    push.body = (*body)["body"];
    push.data = body->contains("data") ? Dump((*body)["data"]) : "{}";
    return push;
}

}  // namespace services
