#include "platform/json/Record.h"

#include <charconv>

namespace records::detail {

double WidenFloat(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double wide = 0;
    std::from_chars(text, written.ptr, wide);
    return wide;
}

void Mismatch(const Json& json, std::string_view expected) {
    std::string found = json.is_discarded() ? "nothing" : json.dump();
    if (found.size() > 40) found = found.substr(0, 37) + "...";
    throw JsonError({}, "expected " + std::string(expected) + ", found " + found);
}

void Rethrow(const JsonError& error, std::string outer) {
    if (!error.Place().empty()) outer += (error.Place().front() == '[' ? "" : ".") + error.Place();
    throw JsonError(std::move(outer), error.Reason());
}

Json Parse(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        throw JsonError({}, std::string("not valid JSON (") + e.what() + ")");
    }
}

}  // namespace records::detail
