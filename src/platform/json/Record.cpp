/*
 * Shortens floats for writing and raises the conversion errors, whose place starts empty and gains
 * a prefix at each enclosing level.
 */
#include "platform/json/Record.h"

#include <charconv>

namespace records::detail {

double WidenFloat(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char text[32];
    // A plain cast would make 0.1f print as 0.10000000149011612.
    auto written = std::to_chars(text, text + sizeof text, value);
    double wide = 0;
    std::from_chars(text, written.ptr, wide);
    return wide;
}

void Mismatch(const Json& json, std::string_view expected) {
    throw JsonError({}, "expected " + std::string(expected) + ", found " + Describe(json));
}

void NotFinite(double value) {
    throw JsonError({}, std::string("cannot write ") + (std::isnan(value) ? "NaN" : value > 0 ? "infinity" : "-infinity") +
                            ": not a finite number");
}

void Rethrow(const JsonError& error, std::string outer) {
    // An index joins directly, a name after a dot: "list" around "[2]" gives "list[2]", around
    // "id" "list.id".
    if (!error.Place().empty()) outer += (error.Place().front() == '[' ? "" : ".") + error.Place();
    // Passes Reason(), since what() already contains the inner place.
    throw JsonError(std::move(outer), error.Reason());
}

}  // namespace records::detail
