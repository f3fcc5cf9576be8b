#include "platform/json/Json.h"

#include <memory>
#include <set>
#include <vector>

namespace records {

namespace {

using Object = Json::object_t;
using Members = Object::Container;

// The keys of one object being built, by their place in it. The ordered map finds a key by
// walking its members; looked up that way on every insert, an object of many keys would take
// quadratic time, so past a few keys they are kept sorted here as well.
class KeyIndex {
public:
    explicit KeyIndex(Members& members) : members_(&members), places_(KeyLess{&members}) {}

    // The place of `key` among the members, or members.size() when it is new.
    std::size_t Find(std::string_view key) {
        if (members_->size() <= kLinear) {
            for (std::size_t i = 0; i < members_->size(); ++i)
                if ((*members_)[i].first == key) return i;
            return members_->size();
        }
        if (places_.empty())
            for (std::size_t i = 0; i < members_->size(); ++i) places_.insert(i);
        auto found = places_.find(key);
        return found == places_.end() ? members_->size() : *found;
    }
    // Records the member just appended (once the sorted keys exist; Find makes them).
    void Added() {
        if (!places_.empty()) places_.insert(members_->size() - 1);
    }

private:
    static constexpr std::size_t kLinear = 16;
    struct KeyLess {
        using is_transparent = void;
        const Members* members;
        std::string_view Key(std::size_t i) const { return (*members)[i].first; }
        std::string_view Key(std::string_view key) const { return key; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const { return Key(a) < Key(b); }
    };
    Members* members_;
    std::set<std::size_t, KeyLess> places_;
};

// Builds the value as the library's own DOM parser does (a repeated key keeps its first place
// and its last value), in time linear in the text, and stops at the depth limit.
class Builder : public nlohmann::json_sax<Json> {
public:
    explicit Builder(int maxDepth) : maxDepth_(maxDepth) {}

    bool tooDeep = false;
    std::optional<JsonError> error;

    Json Take() { return std::move(root_); }

    bool null() override { return Put(nullptr); }
    bool boolean(bool value) override { return Put(value); }
    bool number_integer(number_integer_t value) override { return Put(value); }
    bool number_unsigned(number_unsigned_t value) override { return Put(value); }
    bool number_float(number_float_t value, const string_t&) override { return Put(value); }
    bool string(string_t& value) override { return Put(std::move(value)); }
    bool binary(binary_t& value) override { return Put(std::move(value)); }

    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& key) override {
        auto& frame = open_.back();
        auto& members = static_cast<Members&>(*frame.value->get_ptr<Object*>());
        std::size_t place = frame.keys->Find(key);
        if (place == members.size()) {
            members.emplace_back(std::move(key), nullptr);
            frame.keys->Added();
        }
        target_ = &members[place].second;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error.emplace(std::string{}, std::string("not valid JSON (") + e.what() + ")");
        return false;
    }

private:
    struct Frame {
        Json* value;
        std::unique_ptr<KeyIndex> keys;  // objects only
    };

    // Where the next value goes: the root, the slot of the last key, or the end of an array.
    Json* Slot() {
        if (open_.empty()) return &root_;
        Json* parent = open_.back().value;
        if (parent->is_array()) return &parent->get_ptr<Json::array_t*>()->emplace_back();
        return target_;
    }
    template <class V>
    bool Put(V&& value) {
        *Slot() = Json(std::forward<V>(value));
        return true;
    }
    bool Open(Json empty) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            tooDeep = true;
            return false;
        }
        Json* slot = Slot();
        *slot = std::move(empty);
        std::unique_ptr<KeyIndex> keys;
        if (slot->is_object()) keys = std::make_unique<KeyIndex>(static_cast<Members&>(*slot->get_ptr<Object*>()));
        open_.push_back({slot, std::move(keys)});
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    int maxDepth_;
    Json root_;
    Json* target_ = nullptr;
    // Pointers into values that do not grow while a later one is open, so they stay valid.
    std::vector<Frame> open_;
};

}  // namespace

Json ParseJson(std::string_view text, const ParseLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonError({}, "not valid JSON (longer than " + std::to_string(limits.maxBytes) + " bytes)");
    Builder builder(limits.maxDepth);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text, &builder);
    } catch (const Json::exception& e) {
        throw JsonError({}, std::string("not valid JSON (") + e.what() + ")");
    }
    if (builder.tooDeep)
        throw JsonError({}, "not valid JSON (nested deeper than " + std::to_string(limits.maxDepth) + " levels)");
    if (builder.error) throw *builder.error;
    if (!parsed) throw JsonError({}, "not valid JSON");
    return builder.Take();
}

std::optional<Json> TryParseJson(std::string_view text, std::string* error, const ParseLimits& limits) {
    try {
        return ParseJson(text, limits);
    } catch (const JsonError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

Json ObjectOf(std::vector<std::pair<std::string, Json>> members) {
    Json object = Json::object();
    auto& built = static_cast<Members&>(*object.get_ptr<Object*>());
    built.reserve(members.size());
    KeyIndex keys(built);
    for (auto& [key, value] : members) {
        std::size_t place = keys.Find(key);
        if (place < built.size()) {
            built[place].second = std::move(value);
            continue;
        }
        built.emplace_back(std::move(key), std::move(value));
        keys.Added();
    }
    return object;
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
