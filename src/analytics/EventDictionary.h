#pragma once
// String-keyed maps of boxed values, as analytics events carry them: enumerated in the order the
// entries were added. Small (a handful of entries), so lookups walk the list.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace analytics {

// A boxed value; std::monostate is the absent value.
using EventValue = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, double, float, bool>;

class EventDictionary {
public:
    using Entry = std::pair<std::string, EventValue>;

    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    const EventValue* Find(std::string_view key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    // Adds without checking for the key (callers check first).
    void Add(std::string key, EventValue value) { entries_.emplace_back(std::move(key), std::move(value)); }
    bool Remove(std::string_view key);
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Reserve(size_t n) { entries_.reserve(n); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const std::vector<Entry>& Entries() const { return entries_; }

    friend bool operator==(const EventDictionary&, const EventDictionary&) = default;

private:
    std::vector<Entry> entries_;
};

// The text form of a boxed value for log lines ("" for the absent value).
std::string ValueText(const EventValue& value);

template <class T>
struct Kvp {
    Kvp(std::string k, T v) : key(std::move(k)), val(std::move(v)) {}
    const std::string key;
    const T val;
};

}  // namespace analytics
