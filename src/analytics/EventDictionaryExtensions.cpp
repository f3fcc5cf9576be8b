/*
 * Builds and filters event maps and converts them to app-analytics parameters. AddKvp and AddRange
 * change the target in place and return it for chaining, while RemoveKey and Pass leave their
 * source alone and return a filtered copy. GetAsParameter is the last step before sending: it
 * keeps map order and picks the parameter type from the type each value holds.
 */
#include "analytics/EventDictionaryExtensions.h"

#include <charconv>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"

namespace analytics {

void EventDictionaryExtensions::LogDuplicate(const char* kind, const std::string& key) {
    engine::Log::Error(std::string("Dictionary already contains key (") + kind + "): " + key);
}

EventDictionary& EventDictionaryExtensions::AddKvp(EventDictionary& map, const Kvp<std::string>& kvp) {
    if (map.ContainsKey(kvp.key)) LogDuplicate("string", kvp.key);
    else map.Add(kvp.key, EventValue(kvp.val));
    return map;
}

// Entries are added one by one, so a duplicate stops the work halfway. With target {b} and source
// {a, b}, a is added, then b throws and the target is left as {b, a}.
EventDictionary& EventDictionaryExtensions::AddRange(EventDictionary* target, const EventDictionary* source) {
    if (!target) throw std::invalid_argument("Value cannot be null. (Parameter 'target')");
    if (!source) throw std::invalid_argument("Value cannot be null. (Parameter 'source')");
    for (const auto& [key, value] : *source) {
        if (target->ContainsKey(key))
            throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
        target->Add(key, value);
    }
    return *target;
}

EventDictionary EventDictionaryExtensions::RemoveKey(const EventDictionary& map, std::string_view key) {
    EventDictionary out;
    for (const auto& [k, v] : map)
        if (k != key) out.Add(k, v);
    return out;
}

// With entries a, b, c and a count of 2 only c is copied. A count of zero or less copies the whole
// map, and one at or above the size gives an empty map.
EventDictionary EventDictionaryExtensions::Pass(const EventDictionary& map, int count) {
    EventDictionary out;
    int index = 0;
    for (const auto& [k, v] : map)
        if (index++ >= count) out.Add(k, v);
    return out;
}

namespace {
// Numbers go through their shortest text form, so a float 0.1 becomes the double 0.1.
template <class From, class To>
To ThroughText(From v) {
    // Widening the float 0.1 directly would give about 0.100000001490116. Here it is written as
    // "0.1" and read back as the double nearest to 0.1. Integers come through unchanged.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, v).ptr;
    To out{};
    std::from_chars(text, end, out);
    return out;
}
}  // namespace

// Both integer types become 64-bit parameters and both floating types become doubles. Bools and
// absent values have no parameter form, so they are logged and skipped.
std::vector<Parameter> EventDictionaryExtensions::GetAsParameter(const EventDictionary& map) {
    std::vector<Parameter> out;
    out.reserve(map.Count());
    for (const auto& [key, value] : map) {
        if (const auto* s = std::get_if<std::string>(&value)) out.push_back(TextParameter(key, *s));
        else if (const auto* i = std::get_if<std::int32_t>(&value))
            out.push_back(LongParameter(key, ThroughText<std::int32_t, std::int64_t>(*i)));
        else if (const auto* l = std::get_if<std::int64_t>(&value))
            out.push_back(LongParameter(key, ThroughText<std::int64_t, std::int64_t>(*l)));
        else if (const auto* d = std::get_if<double>(&value))
            out.push_back(DoubleParameter(key, ThroughText<double, double>(*d)));
        else if (const auto* f = std::get_if<float>(&value))
            out.push_back(DoubleParameter(key, ThroughText<float, double>(*f)));
        else engine::Log::Info(engine::Format("Invalid parameter value {0} - {1}", key, ValueText(value)));
    }
    // Each skipped entry makes the result shorter than the map. The error is logged once for the
    // whole map, and the valid parameters are still returned.
    if (out.size() != map.Count()) engine::Log::Error("Dictionary contains invalid values");
    return out;
}

}  // namespace analytics
