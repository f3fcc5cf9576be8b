#pragma once
// UTF-8 checks for text that JSON will carry: JSON text is UTF-8, and the writer refuses
// anything else.

#include <string>
#include <string_view>

namespace records {

bool IsValidUtf8(std::string_view text);
// The text decoded as UTF-8 the lenient way: every ill-formed part (the longest start of a
// sequence that cannot be completed, or a single stray byte) becomes U+FFFD.
std::string ToValidUtf8(std::string_view text);

}  // namespace records
