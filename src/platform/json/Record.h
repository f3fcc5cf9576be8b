#pragma once
// Plain records in the engine's JSON rules.
//
// A record lists its serialised fields once, in declaration order:
//
//   struct CurrencyData {
//       int StarAmount = 0;
//       std::vector<std::string> owned;
//       CHROMA_RECORD(CurrencyData, StarAmount, owned)
//   };
//
// Writing gives one compact object with the fields as keys in that order ({"StarAmount":120,...});
// nested records are objects, vectors and arrays are JSON arrays, enumerations their numbers, and
// an absent optional value is written in its empty form ("" for a string, [] for a list). Reading
// starts from the record's defaults: missing keys (and null values) keep them, unknown keys are
// ignored, and a value of the wrong kind throws JsonError naming its place. A float that is not
// finite is never written (JSON has no form for it): writing throws JsonError naming its place.
//
// A record may define `void OnBeforeSerialize()` (run on a copy just before it is written) and
// `void OnAfterDeserialize()` (run after it has been read).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/Json.h"

namespace records {

template <class Owner, class Member>
struct Field {
    std::string_view name;
    Member Owner::*member;
};
template <class Owner, class Member>
constexpr Field<Owner, Member> MakeField(std::string_view name, Member Owner::*member) {
    return {name, member};
}

template <class T>
concept Record = requires { T::RecordFields(); };

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept HasBeforeSerialize = requires(T& t) { t.OnBeforeSerialize(); };
template <class T>
concept HasAfterDeserialize = requires(T& t) { t.OnAfterDeserialize(); };

// The shortest decimal form of a float, so that 0.1f is written 0.1.
double WidenFloat(float value);

[[noreturn]] void Mismatch(const Json& json, std::string_view expected);
// The same failure one level further out: `outer` is a field name or an index ("[2]").
[[noreturn]] void Rethrow(const JsonError& error, std::string outer);

template <class T>
Json Write(const T& value);

[[noreturn]] void NotFinite(double value);

template <Record T>
Json WriteFields(const T& value) {
    Json out = Json::object();
    std::apply(
        [&](const auto&... field) {
            auto one = [&](const auto& f) {
                try {
                    out[std::string(f.name)] = Write(value.*(f.member));
                } catch (const JsonError& e) {
                    Rethrow(e, std::string(f.name));
                }
            };
            (one(field), ...);
        },
        T::RecordFields());
    return out;
}

template <class T>
Json Write(const T& value) {
    if constexpr (Record<T>) {
        if constexpr (HasBeforeSerialize<T>) {
            T copy = value;
            copy.OnBeforeSerialize();
            return WriteFields(copy);
        } else {
            return WriteFields(value);
        }
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) NotFinite(static_cast<double>(value));
        if constexpr (std::is_same_v<T, float>) return Json(WidenFloat(value));
        else return Json(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsOptional<T>::value) {
        return value ? Write(*value) : Write(typename T::value_type{});
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        Json out = Json::array();
        for (const auto& element : value) {
            try {
                out.push_back(Write(static_cast<const typename T::value_type&>(element)));
            } catch (const JsonError& e) {
                Rethrow(e, "[" + std::to_string(out.size()) + "]");
            }
        }
        return out;
    } else {
        static_assert(sizeof(T) == 0, "not a serialisable type: declare its fields with CHROMA_RECORD");
    }
}

template <class T>
T ReadInteger(const Json& json) {
    using Limits = std::numeric_limits<T>;
    if (json.is_number_unsigned()) {
        auto v = json.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(Limits::max())) return static_cast<T>(v);
    } else if (json.is_number_integer()) {
        auto v = json.get<std::int64_t>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
    } else if (json.is_number_float()) {
        double v = json.get<double>();
        if (std::trunc(v) == v && std::abs(v) < 9.2e18 && std::in_range<T>(static_cast<std::int64_t>(v)))
            return static_cast<T>(static_cast<std::int64_t>(v));
    } else {
        Mismatch(json, "a number");
    }
    Mismatch(json, "an integer in range");
}

template <class T>
void Read(const Json& json, T& value);

template <Record T>
void ReadFields(const Json& json, T& value) {
    if (!json.is_object()) Mismatch(json, "an object");
    std::apply(
        [&](const auto&... field) {
            auto one = [&](const auto& f) {
                auto it = json.find(std::string(f.name));
                if (it == json.end() || it->is_null()) return;
                try {
                    Read(*it, value.*(f.member));
                } catch (const JsonError& e) {
                    Rethrow(e, std::string(f.name));
                }
            };
            (one(field), ...);
        },
        T::RecordFields());
}

template <class T>
void ReadElements(const Json& json, T& out) {
    if (!json.is_array()) Mismatch(json, "an array");
    size_t count = json.size();
    if constexpr (IsVector<T>::value) {
        out.assign(count, typename T::value_type{});
    } else {
        count = std::min(count, out.size());
    }
    for (size_t i = 0; i < count; ++i) {
        try {
            typename T::value_type element{};
            Read(json[i], element);
            out[i] = std::move(element);
        } catch (const JsonError& e) {
            Rethrow(e, "[" + std::to_string(i) + "]");
        }
    }
}

template <class T>
void Read(const Json& json, T& value) {
    if constexpr (Record<T>) {
        ReadFields(json, value);
        if constexpr (HasAfterDeserialize<T>) value.OnAfterDeserialize();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) Mismatch(json, "true or false");
        value = json.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) Mismatch(json, "a string");
        value = json.get<std::string>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) Mismatch(json, "a number");
        double wide = json.get<double>();
        if (!(std::abs(wide) <= static_cast<double>(std::numeric_limits<T>::max()))) Mismatch(json, "a number in range");
        value = static_cast<T>(wide);
    } else if constexpr (std::is_integral_v<T>) {
        value = ReadInteger<T>(json);
    } else if constexpr (std::is_enum_v<T>) {
        value = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(json));
    } else if constexpr (IsOptional<T>::value) {
        Read(json, value.emplace());
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        ReadElements(json, value);
    } else {
        static_assert(sizeof(T) == 0, "not a serialisable type: declare its fields with CHROMA_RECORD");
    }
}

}  // namespace detail

// The JSON value of a record (or of any serialisable value).
template <class T>
Json ToJsonValue(const T& value) {
    return detail::Write(value);
}
// Compact text: no white space, keys in field order, UTF-8 kept as it is.
template <class T>
std::string ToJson(const T& value) {
    return ToJsonValue(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Overwrites `value` with what the JSON holds; keys it lacks keep their values.
template <class T>
void FromJsonValueOverwrite(const Json& json, T& value) {
    detail::Read(json, value);
}
template <class T>
void FromJsonOverwrite(std::string_view text, T& value) {
    detail::Read(ParseJson(text), value);
}
// A new value with its defaults, overwritten by the JSON.
template <class T>
T FromJson(std::string_view text) {
    T value{};
    FromJsonOverwrite(text, value);
    return value;
}

}  // namespace records

// CHROMA_RECORD(Type, field, ...): declares the serialised fields of a record, in order.
#define CHROMA_RECORD(Type, ...)                                                   \
    static constexpr auto RecordFields() {                                         \
        return std::make_tuple(CHROMA_RECORD_FOR_EACH(Type, __VA_ARGS__)); \
    }

#define CHROMA_RECORD_FIELD(Type, name) ::records::MakeField(#name, &Type::name)

#define CHROMA_RECORD_PARENS ()
// Up to 256 fields: each level rescans its argument four times.
#define CHROMA_RECORD_EXPAND(...) CHROMA_RECORD_EXPAND4(CHROMA_RECORD_EXPAND4(CHROMA_RECORD_EXPAND4(CHROMA_RECORD_EXPAND4(__VA_ARGS__))))
#define CHROMA_RECORD_EXPAND4(...) CHROMA_RECORD_EXPAND3(CHROMA_RECORD_EXPAND3(CHROMA_RECORD_EXPAND3(CHROMA_RECORD_EXPAND3(__VA_ARGS__))))
#define CHROMA_RECORD_EXPAND3(...) CHROMA_RECORD_EXPAND2(CHROMA_RECORD_EXPAND2(CHROMA_RECORD_EXPAND2(CHROMA_RECORD_EXPAND2(__VA_ARGS__))))
#define CHROMA_RECORD_EXPAND2(...) CHROMA_RECORD_EXPAND1(CHROMA_RECORD_EXPAND1(CHROMA_RECORD_EXPAND1(CHROMA_RECORD_EXPAND1(__VA_ARGS__))))
#define CHROMA_RECORD_EXPAND1(...) __VA_ARGS__
#define CHROMA_RECORD_FOR_EACH(Type, ...) \
    __VA_OPT__(CHROMA_RECORD_EXPAND(CHROMA_RECORD_EACH(Type, __VA_ARGS__)))
#define CHROMA_RECORD_EACH(Type, first, ...) \
    CHROMA_RECORD_FIELD(Type, first) __VA_OPT__(, CHROMA_RECORD_EACH_AGAIN CHROMA_RECORD_PARENS(Type, __VA_ARGS__))
#define CHROMA_RECORD_EACH_AGAIN() CHROMA_RECORD_EACH
