#pragma once
// Maps inside records. The map enumerates in insertion order; around serialisation it is held
// in two parallel arrays, written as {"m_keys":[...],"m_values":[...]}.

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/json/Record.h"

namespace Norra::Toolbox {

template <class TKey, class TValue, class TValueStorage>
class SerializableDictionaryBase {
public:
    using Entry = std::pair<TKey, TValue>;

    SerializableDictionaryBase() = default;
    // Every pair of `source`, stored by key: a later equal key overwrites an earlier one.
    template <class Map>
    explicit SerializableDictionaryBase(const Map& source) {
        entries_.reserve(std::size(source));
        index_.reserve(std::size(source));
        for (const auto& [key, value] : source) (*this)[key] = value;
    }
    virtual ~SerializableDictionaryBase() = default;
    SerializableDictionaryBase(const SerializableDictionaryBase&) = default;
    SerializableDictionaryBase& operator=(const SerializableDictionaryBase&) = default;
    SerializableDictionaryBase(SerializableDictionaryBase&&) noexcept = default;
    SerializableDictionaryBase& operator=(SerializableDictionaryBase&&) noexcept = default;

    // Clears the map, then stores every pair of `dict`.
    template <class Map>
    void CopyFrom(const Map& dict) {
        Clear();
        for (const auto& [key, value] : dict) (*this)[key] = value;
    }

    int Count() const { return static_cast<int>(entries_.size()); }
    bool ContainsKey(const TKey& key) const { return index_.contains(key); }
    // The value of `key`, inserted with its default when missing.
    TValue& operator[](const TKey& key) {
        auto [it, added] = index_.try_emplace(key, entries_.size());
        if (added) entries_.emplace_back(key, TValue{});
        return entries_[it->second].second;
    }
    // Throws std::out_of_range when `key` is missing.
    const TValue& At(const TKey& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) throw std::out_of_range("The given key was not present in the dictionary");
        return entries_[it->second].second;
    }
    bool TryGetValue(const TKey& key, TValue& value) const {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        value = entries_[it->second].second;
        return true;
    }
    // Throws std::invalid_argument when `key` is there already.
    void Add(const TKey& key, TValue value) {
        if (ContainsKey(key)) throw std::invalid_argument("An item with the same key has already been added");
        (*this)[key] = std::move(value);
    }
    bool Remove(const TKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, i] : index_)
            if (i > at) --i;
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    // Equal pairs, in any order.
    friend bool operator==(const SerializableDictionaryBase& a, const SerializableDictionaryBase& b) {
        if (a.Count() != b.Count()) return false;
        return std::ranges::all_of(a.entries_, [&](const Entry& e) {
            auto it = b.index_.find(e.first);
            return it != b.index_.end() && b.entries_[it->second].second == e.second;
        });
    }

    // Fills the arrays from the map, pair i at index i.
    void OnBeforeSerialize() {
        m_keys.emplace(entries_.size());
        m_values.emplace(entries_.size());
        for (size_t i = 0; i < entries_.size(); ++i) {
            (*m_keys)[i] = entries_[i].first;
            SetValue(*m_values, static_cast<int>(i), entries_[i].second);
        }
    }
    // Rebuilds the map from the arrays when both are there with the same length, then drops them;
    // otherwise leaves the map and the arrays as they are.
    void OnAfterDeserialize() {
        if (!m_keys || !m_values || m_keys->size() != m_values->size()) return;
        Clear();
        for (size_t i = 0; i < m_keys->size(); ++i) (*this)[(*m_keys)[i]] = GetValue(*m_values, static_cast<int>(i));
        m_keys.reset();
        m_values.reset();
    }

    std::optional<std::vector<TKey>> m_keys;
    std::optional<std::vector<TValueStorage>> m_values;
    CHROMA_RECORD(SerializableDictionaryBase, m_keys, m_values)

protected:
    virtual TValue GetValue(const std::vector<TValueStorage>& storage, int i) const = 0;
    virtual void SetValue(std::vector<TValueStorage>& storage, int i, const TValue& value) const = 0;

private:
    std::vector<Entry> entries_;
    std::unordered_map<TKey, size_t> index_;
};

// The wrapper of each value in the second form of SerializableDictionary.
template <class TValue>
struct SerializableDictionaryStorage {
    TValue data{};
    CHROMA_RECORD(SerializableDictionaryStorage, data)
};

// Values held as they are (TValueStorage = TValue), or each wrapped in a
// SerializableDictionaryStorage<TValue> whose single field "data" holds it.
template <class TKey, class TValue, class TValueStorage = TValue>
class SerializableDictionary : public SerializableDictionaryBase<TKey, TValue, TValueStorage> {
    using Base = SerializableDictionaryBase<TKey, TValue, TValueStorage>;
    static constexpr bool kWrapped = std::is_same_v<TValueStorage, SerializableDictionaryStorage<TValue>>;
    static_assert(std::is_same_v<TValueStorage, TValue> || kWrapped,
                  "values are stored as they are or in a SerializableDictionaryStorage");

public:
    using Base::Base;

protected:
    TValue GetValue(const std::vector<TValueStorage>& storage, int i) const override {
        if constexpr (kWrapped) return storage[static_cast<size_t>(i)].data;
        else return storage[static_cast<size_t>(i)];
    }
    void SetValue(std::vector<TValueStorage>& storage, int i, const TValue& value) const override {
        if constexpr (kWrapped) storage[static_cast<size_t>(i)] = TValueStorage{value};
        else storage[static_cast<size_t>(i)] = value;
    }
};

}  // namespace Norra::Toolbox
