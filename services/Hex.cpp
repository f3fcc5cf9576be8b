/*
 * Turns bytes into uppercase hex through the engine's ToHex, and reads hex text of either case
 * back into bytes.
 */
#include "Hex.h"

#include "platform/engine/Text.h"

namespace services {

std::string HexUpper(std::string_view bytes) { return engine::ToHex(bytes, engine::HexDigits::Upper); }

std::optional<std::string> HexDecode(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // An odd length leaves a digit without its partner; empty text passes and gives an empty
    // string.
    if (text.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = value(text[i]), lo = value(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

}  // namespace services
