/*
 * Turns the text of configuration values into numbers and booleans, and picks the value set that
 * answers a key. Lookups read the active set and then the defaults, so fetched values stay out of
 * sight until Activate copies them over.
 */
#include "platform/services/RemoteConfig.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace services {

namespace {
template <class T>
T ParseWhole(const std::string& text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: "12" gives 12, but "12 ", "+12" and an overflowing number give 0.
    return error == std::errc() && end == text.data() + text.size() ? value : T{};
}
}  // namespace

long long ConfigValue::LongValue() const { return ParseWhole<long long>(text); }
double ConfigValue::DoubleValue() const { return ParseWhole<double>(text); }

bool ConfigValue::BooleanValue() const {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 6> truths{"1", "true", "t", "yes", "y", "on"};
    return std::find(truths.begin(), truths.end(), lower) != truths.end();
}

ConfigValue RemoteValueSets::Get(const std::string& key) const {
    if (auto it = active.find(key); it != active.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = defaults.find(key); it != defaults.end()) return {it->second, ValueSource::DefaultValue};
    return {};
}

bool RemoteValueSets::Activate() {
    // Compared before the copy, since afterwards the two sets are equal.
    bool changed = fetched != active;
    active = fetched;
    return changed;
}

}  // namespace services
