#pragma once
// Reading the records of analytics object files: one JSON object {"kind", "zubEvent"} whose
// record names its channel, parameters and other assets, found among the registered assets.
// Every failure throws std::runtime_error with a sentence saying what is wrong.

#include <stdexcept>
#include <string>
#include <string_view>

#include "analytics/ZubEvents.h"
#include "platform/engine/Assets.h"
#include "platform/json/Record.h"

namespace analytics::files {

using Json = records::Json;

// The parsed file, checked to be an object naming `kind`; returns its "zubEvent" object.
Json Open(const std::string& text, std::string_view kind);
// The "kind" of a file's text, or throws.
std::string KindOf(const std::string& text);

std::string Text(const Json& e, const char* field, bool required = false);

template <class T>
T* AssetNamed(const Json& e, const char* field, const char* what, bool required) {
    auto it = e.find(field);
    if (it == e.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty())) {
        if (required) throw std::runtime_error(std::string("no ") + what + " given in \"" + field + "\"");
        return nullptr;
    }
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + field + "\" must be the name of a " + what);
    const std::string name = it->get<std::string>();
    T* found = engine::Assets::Get<T>(name);
    if (!found) throw std::runtime_error(std::string("it names the ") + what + " '" + name + "', which does not exist");
    return found;
}

void ReadBase(const Json& e, ZubBaseEvent& out);
void ReadStandard(const Json& e, ZubStandardEvent& out);
void ReadLists(const Json& e, ZubParameterLists& out);

template <class E>
E EnumField(const Json& e, const char* field) {
    auto it = e.find(field);
    if (it == e.end() || it->is_null()) return E{};
    if (it->is_string()) {
        if (auto v = MemberNamed<E>(it->get<std::string>())) return *v;
    } else if (it->is_number_integer()) {
        const auto n = it->get<std::int64_t>();
        for (const auto& m : EnumMembers(E{}))
            if (static_cast<std::int64_t>(m.value) == n) return m.value;
    }
    throw std::runtime_error(std::string("\"") + field + "\" holds " + it->dump() + ", which is no value of its kind");
}

}  // namespace analytics::files
