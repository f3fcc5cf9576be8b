#pragma once
// Small text helpers for every layer: trimming and hexadecimal digits. The toolbox's text
// helpers and the platform's certificate, device and pin code all use these.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The text without leading and trailing white space (space, tab, line ends, form feed,
// vertical tab); a view into `text`.
std::string_view Trimmed(std::string_view text);

enum class HexDigits { Lower, Upper };
// Two hexadecimal digits per byte, high nibble first.
std::string ToHex(std::span<const std::uint8_t> bytes, HexDigits digits = HexDigits::Lower);
std::string ToHex(std::string_view bytes, HexDigits digits = HexDigits::Lower);

}  // namespace engine
