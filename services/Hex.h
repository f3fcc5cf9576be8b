#pragma once
// Hexadecimal text of bytes and back.

#include <optional>
#include <string>
#include <string_view>

namespace services {

std::string HexUpper(std::string_view bytes);
// The bytes of an even-length hex text, or nothing when it is not one.
std::optional<std::string> HexDecode(std::string_view text);

}  // namespace services
