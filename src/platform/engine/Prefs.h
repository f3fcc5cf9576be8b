#pragma once
// The key-value preferences store: integers, floats and strings by key, kept in one JSON file
// in the data folder ("prefs.json") and replaced atomically on every write. A damaged file is
// kept aside and the defaults apply; one damaged entry costs only itself. A value that cannot be
// stored (a float that is not finite, a key or text that is not UTF-8) is refused with a warning
// and nothing changes.

#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.f);
    static std::string GetString(std::string_view key, std::string fallback = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are immediate; Save exists for callers that ask for it.
    static void Save();
};

}  // namespace engine
