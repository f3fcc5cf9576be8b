#pragma once
// What arrives in request bodies, read and checked apart from HTTP: each reader takes the body
// text as it came and returns what to store, or nothing with the status and message to answer.
// Every text goes through the guarded parse first.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Store.h"
#include "platform/json/Json.h"

namespace services {

using records::Json;

constexpr std::size_t kReportBodyLimit = 64 * 1024;
constexpr std::size_t kHttpBodyLimit = 1024 * 1024;
constexpr std::size_t kDocumentLimit = 64 * 1024;
constexpr int kBatchLimit = 1000;

struct Refusal {
    int status = 400;
    std::string message;
};

std::string Dump(const Json& json);
bool IsAddressLiteral(const std::string& text);
// A name from a path: letters, digits and ". _ : -", at most 128 characters.
bool IsSafeName(const std::string& text);

// The settings a person may change, with their defaults and forms.
struct SettingRule {
    const char* name;
    Json fallback;
    // The value to store, or an error.
    std::function<std::optional<std::string>(const Json&, std::string*)> check;
};
const std::vector<SettingRule>& SettingRules();

// A JSON body of at most `limit` bytes.
std::optional<Json> ReadJsonBody(std::string_view body, std::size_t limit, Refusal* refusal);
// POST /collect/{collector}: the batch's events, each of `collector`. With `refused`, a malformed
// event is left out and listed there ({"index", "error"}) instead of refusing the whole batch.
std::optional<std::vector<EventRow>> ReadEventBatch(std::string_view collector, std::string_view body,
                                                    Refusal* refusal, Json* refused = nullptr);
// POST /remote-config/fetch: the app instance ("" when the body is empty or names none).
std::optional<std::string> ReadFetchRequest(std::string_view body, Refusal* refusal);
// PUT /api/documents/{name}: the document's text ("" clears it).
std::optional<std::string> ReadDocument(std::string_view body, Refusal* refusal);
// PUT /api/settings: (name, stored text) of each setting changed.
std::optional<std::vector<std::pair<std::string, std::string>>> ReadSettingsChange(std::string_view body,
                                                                                   Refusal* refusal);
// POST /api/push: the message to hold.
std::optional<PushRow> ReadPushMessage(std::string_view body, Refusal* refusal);

}  // namespace services
