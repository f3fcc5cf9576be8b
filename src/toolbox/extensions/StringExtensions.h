#pragma once
// Text helpers of the toolbox.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Norra::Toolbox::Extensions {

class StringExtensions {
public:
    // MD5 of the ASCII bytes of `input` (see ToByteArray), as 32 upper-case hexadecimal digits.
    static std::string CreateMD5(std::string_view input);
    // One byte per character of the UTF-8 text; characters above 127 (and bytes that are not
    // UTF-8) become '?'.
    static std::vector<std::uint8_t> ToByteArray(std::string_view str);
    // The first character upper-cased and the rest lower-cased by the rules of `culture`
    // ("en-US", "tr-TR"). Throws std::invalid_argument for an empty input.
    static std::string FirstCharToUpper(std::string_view input, std::string_view culture);
    // Lower case by the culture-independent rules.
    static std::string ToLowerInvariant(std::string_view input);
};

}  // namespace Norra::Toolbox::Extensions
