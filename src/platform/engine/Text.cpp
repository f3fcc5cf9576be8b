/*
 * Trims by narrowing a view without copying, and writes bytes as hex through one lookup loop that
 * the string_view overload also ends in.
 */
#include "platform/engine/Text.h"

namespace engine {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    // For " ab " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string ToHex(std::span<const std::uint8_t> bytes, HexDigits digits) {
    const char* set = digits == HexDigits::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += set[b >> 4];
        out += set[b & 0x0F];
    }
    return out;
}

std::string ToHex(std::string_view bytes, HexDigits digits) {
    return ToHex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), digits);
}

}  // namespace engine
