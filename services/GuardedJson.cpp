#include "GuardedJson.h"

namespace services {

namespace {

// The deepest nesting of arrays and objects, counting only brackets outside strings; stops
// early once past `limit`.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<Json> ParseGuarded(std::string_view text, const JsonLimits& limits, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > limits.maxBytes)
        return fail("JSON text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                    std::to_string(limits.maxBytes));
    if (NestingDepth(text, limits.maxDepth) > limits.maxDepth)
        return fail("JSON nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return fail("not valid JSON");
    return value;
}

}  // namespace services
