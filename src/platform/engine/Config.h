#pragma once
// The settings profile (config/*.json), read once at start. Values are reached by JSON pointer
// ("/save/key"). Without an explicit Load, the default profile (dev.json) is read on first use.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Record.h"

namespace engine {

class Config {
public:
    using Json = records::Json;

    // Reads a profile; on failure logs an error, keeps the previous settings and returns false.
    static bool Load(const std::filesystem::path& file);
    // Replaces the settings (tests).
    static void Set(Json settings);
    static const Json& Root();
    static const std::filesystem::path& LoadedFrom();
    static std::filesystem::path DefaultProfilePath();

    static const Json* Find(std::string_view pointer);
    // The value at `pointer`, or `fallback` when it is missing or not of that kind (numbers must
    // fit the type: 2.5 or 1e300 are no int).
    template <class T>
    static T Get(std::string_view pointer, T fallback) {
        const Json* v = Find(pointer);
        if (!v) return fallback;
        try {
            if constexpr (std::is_arithmetic_v<T>) {
                T value = fallback;
                records::FromJsonValueOverwrite(*v, value);
                return value;
            } else {
                return v->get<T>();
            }
        } catch (const std::exception&) {
            return fallback;
        }
    }
    static std::string GetString(std::string_view pointer, std::string fallback = {}) {
        return Get<std::string>(pointer, std::move(fallback));
    }
};

}  // namespace engine
