#pragma once
// The built-in keys and pass phrases of the save ciphers, read from the settings profile.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Norra::Toolbox {

// A setting that is missing or does not have the form it needs.
class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws the SettingError "The setting <pointer> [in <profile>] <problem>".
[[noreturn]] void FailSetting(std::string_view pointer, std::string_view problem);
// "a text", "a number", "an object", ... for an error line.
std::string SettingKindName(const nlohmann::ordered_json& value);

// The setting that holds the save key of saved objects.
inline constexpr std::string_view kSaveKeySetting = "/save/key";

// The text at `pointer` ("/save/key"); throws SettingError when it is missing, not a text or
// empty. The error names the setting and what is wrong with it.
std::string RequiredSetting(std::string_view pointer);
// The same, with exactly `length` characters.
std::string RequiredSetting(std::string_view pointer, size_t length);
// A 64-bit number written as a JSON number or as a "0x..." hexadecimal text.
std::uint64_t RequiredUnsignedSetting(std::string_view pointer);

// True or false when the setting is there; throws SettingError when it is of another kind.
std::optional<bool> OptionalBoolSetting(std::string_view pointer);

// Reads every setting that saved objects and stored assets need (save key, salt and vector,
// stored-asset pass phrase and marker), so that a bad profile is found once at start; throws
// SettingError for the first one that is missing or not of its form.
void CheckSaveSettings();

}  // namespace Norra::Toolbox
