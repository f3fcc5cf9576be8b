#pragma once
// UTF-8 checks for text that JSON will carry: JSON text is UTF-8, and the writer refuses
// anything else.

#include <string>
#include <string_view>
#include <vector>

namespace records {

bool IsValidUtf8(std::string_view text);
// The text decoded as UTF-8 the lenient way: every ill-formed part (the longest start of a
// sequence that cannot be completed, or a single stray byte) becomes U+FFFD.
std::string ToValidUtf8(std::string_view text);
// The code points of `text` by the same rule: each ill-formed part becomes one U+FFFD. With
// `offsets`, the byte offset where each code point starts is appended to it.
std::u32string DecodeUtf8(std::string_view text, std::vector<int>* offsets = nullptr);
// One code point as UTF-8 (surrogates and values past U+10FFFF as U+FFFD).
std::string EncodeUtf8(char32_t c);

}  // namespace records
