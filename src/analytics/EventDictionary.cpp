/*
 * Removes entries from the event map and turns boxed values into text, choosing the form by the
 * type the variant holds.
 */
#include "analytics/EventDictionary.h"

#include <algorithm>
#include <charconv>

namespace analytics {

// Erases the first match only and keeps the order of the rest. Add does not check keys, so a
// second entry with the same key would stay.
bool EventDictionary::Remove(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

std::string ValueText(const EventValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return {};
            else if constexpr (std::is_same_v<V, std::string>) return v;
            else if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
            else {
                // Enough for the longest 64-bit integer (20 characters) and the shortest
                // round-trip form of a double (at most 24), so the result code is not checked.
                // Bool is handled above because to_chars does not accept it.
                char text[32];
                char* end;
                if constexpr (std::is_floating_point_v<V>) end = std::to_chars(text, text + sizeof text, v, std::chars_format::general).ptr;
                else end = std::to_chars(text, text + sizeof text, v).ptr;
                return std::string(text, end);
            }
        },
        value);
}

}  // namespace analytics
