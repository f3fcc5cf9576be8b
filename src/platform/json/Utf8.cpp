/*
 * Walks byte strings as UTF-8. One classifier looks at a position and reports how many bytes to
 * take and whether they form a whole sequence; the checker, the repairer and the decoder loop on
 * it, so they agree on where an ill-formed part ends. The reported length is at least 1 even for
 * bad input, which is what lets those loops end. Encoding goes the other way and stands alone.
 */
#include "platform/json/Utf8.h"

#include <cstdint>

namespace records {

namespace {
struct Step {
    size_t length;  // bytes taken
    bool valid;     // a whole sequence; otherwise an ill-formed part to replace
};

// The sequence that starts at `at`, by the table of well-formed UTF-8 byte sequences.
Step SequenceAt(std::string_view text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(at);
    if (lead < 0x80) return {1, true};
    size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The tighter second byte shuts out overlong forms and surrogates: E0 80 80 would spell
        // U+0000 in three bytes, and ED A0 80 would be U+D800.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (size_t i = 1; i < length; ++i) {
        // The bad or absent byte is not taken, so it is looked at again as a possible lead: E2 82
        // 41 gives {2, false}, then 'A' by itself.
        if (at + i >= text.size()) return {i, false};
        std::uint8_t b = byte(at + i);
        if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return {i, false};
    }
    return {length, true};
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        Step step = SequenceAt(text, at);
        if (!step.valid) return false;
        at += step.length;
    }
    return true;
}

std::string ToValidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    // A stray byte grows from one byte to three, so the slack of 8 covers four of them before a
    // reallocation.
    out.reserve(text.size() + 8);
    for (size_t at = 0; at < text.size();) {
        Step step = SequenceAt(text, at);
        if (step.valid) out.append(text.substr(at, step.length));
        else out.append("\xEF\xBF\xBD");
        at += step.length;
    }
    return out;
}

std::u32string DecodeUtf8(std::string_view text, std::vector<int>* offsets) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        Step step = SequenceAt(text, at);
        if (offsets) offsets->push_back(static_cast<int>(at));
        if (!step.valid) {
            out.push_back(U'\uFFFD');
        } else {
            auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<std::uint8_t>(text[at + i])); };
            // Indexed by sequence length, to strip the lead's marker bits. E2 82 AC goes 0x02,
            // 0x82, 0x20AC.
            static constexpr char32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
            char32_t c = byte(0) & kLeadMask[step.length];
            for (size_t i = 1; i < step.length; ++i) c = (c << 6) | (byte(i) & 0x3F);
            out.push_back(c);
        }
        at += step.length;
    }
    return out;
}

std::string EncodeUtf8(char32_t c) {
    // Replaced before the branches, so U+FFFD is encoded by the three-byte case as EF BF BD.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace records
