#include "platform/json/Json.h"

namespace records {

Json ParseJson(std::string_view text, const ParseLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonError({}, "not valid JSON (longer than " + std::to_string(limits.maxBytes) + " bytes)");
    // The parser itself keeps its nesting on the heap; values below the limit are discarded
    // before they are built, and the whole text is refused afterwards.
    bool tooDeep = false;
    Json::parser_callback_t guard = [&](int depth, Json::parse_event_t event, Json&) {
        bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (!opens || depth < limits.maxDepth) return true;
        tooDeep = true;
        return false;
    };
    Json value;
    try {
        value = Json::parse(text, guard);
    } catch (const Json::exception& e) {
        throw JsonError({}, std::string("not valid JSON (") + e.what() + ")");
    }
    if (tooDeep) throw JsonError({}, "not valid JSON (nested deeper than " + std::to_string(limits.maxDepth) + " levels)");
    return value;
}

std::optional<Json> TryParseJson(std::string_view text, std::string* error, const ParseLimits& limits) {
    try {
        return ParseJson(text, limits);
    } catch (const JsonError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string Describe(const Json& value) {
    constexpr std::size_t kLongest = 40;
    switch (value.type()) {
        case Json::value_t::discarded: return "nothing";
        case Json::value_t::array: return "an array of " + std::to_string(value.size());
        case Json::value_t::object: return "an object of " + std::to_string(value.size()) + " keys";
        case Json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            if (text.size() <= kLongest) break;
            return Json(text.substr(0, kLongest - 3)).dump(-1, ' ', false, Json::error_handler_t::replace) + "...";
        }
        default: break;
    }
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace records
