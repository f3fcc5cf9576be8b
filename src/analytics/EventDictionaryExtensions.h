#pragma once
// Building analytics maps and turning them into app-analytics parameters.

#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/AppParameter.h"
#include "analytics/EventDictionary.h"

namespace analytics {

class EventDictionaryExtensions {
public:
    // Adds the entry unless its key is there already, which logs
    // "Dictionary already contains key (string): <key>".
    static EventDictionary& AddKvp(EventDictionary& map, const Kvp<std::string>& kvp);
    // The same for every other value type, logging "Dictionary already contains key (int): <key>".
    template <class T>
    static EventDictionary& AddKvp(EventDictionary& map, const Kvp<T>& kvp) {
        if (map.ContainsKey(kvp.key)) {
            LogDuplicate("int", kvp.key);
        } else {
            map.Add(kvp.key, EventValue(kvp.val));
        }
        return map;
    }
    // Adds every entry of `source`; throws std::invalid_argument naming "target" or "source" when
    // one is absent, and std::invalid_argument for a key that the target has already.
    static EventDictionary& AddRange(EventDictionary* target, const EventDictionary* source);
    static EventDictionary RemoveKey(const EventDictionary& map, std::string_view key);
    // The entries after the first `count`.
    static EventDictionary Pass(const EventDictionary& map, int count);
    static std::vector<Parameter> GetAsParameter(const EventDictionary& map);

private:
    static void LogDuplicate(const char* kind, const std::string& key);
};

}  // namespace analytics
