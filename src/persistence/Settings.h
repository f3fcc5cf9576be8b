#pragma once
// The built-in keys and pass phrases of the save ciphers, read from the settings profile.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Norra::Toolbox {

// A setting that is missing or does not have the form it needs.
class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text at `pointer` ("/save/key"); throws SettingError when it is missing or empty.
std::string RequiredSetting(std::string_view pointer);
// The same, with exactly `length` characters.
std::string RequiredSetting(std::string_view pointer, size_t length);
// A 64-bit number written as a JSON number or as a "0x..." hexadecimal text.
std::uint64_t RequiredUnsignedSetting(std::string_view pointer);

}  // namespace Norra::Toolbox
