/*
 * Case mapping, splitting, number parsing and hashing for UTF-8 text. The case methods decode one
 * character at a time with NextCodePoint, map it with MapCase and encode it again with AppendUtf8,
 * and AppendMapped is the loop that ties the three together. ToByteArray uses the same decoder to
 * reduce text to ASCII, and CreateMD5 hashes that result. SplitByChar builds on FirstCharToUpper.
 */
#include "toolbox/extensions/StringExtensions.h"

#include <locale.h>
#include <wctype.h>

#include <charconv>
#include <ranges>
#include <stdexcept>

#include "platform/crypto/Digest.h"
#include "platform/engine/Text.h"

namespace Norra::Toolbox::Extensions {

namespace {

// Lies above 0x10FFFF, the last code point, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 character at `i` and moves past it; kInvalid (and one byte) when the bytes
// are not UTF-8.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    // Unsigned, because a plain char may be negative from 0x80 on and would spoil the shifts and
    // comparisons.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // The high bits of the lead byte tell how many bytes follow. A continuation byte, or another
    // value that cannot start a character, gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    // Also refuses a character cut off by the end of the text. The caller must pass an `i` inside
    // the text.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return kInvalid;
    }
    // The mask leaves the data bits of the lead: 5, 4 or 3 of them for 1, 2 or 3 further bytes. C3
    // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Moves one byte only, since the byte that did not fit may itself start a character.
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Refuses characters written with more bytes than they need (C0 80 for 0), values past the
    // Unicode range, and surrogates.
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kInvalid;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Unicode case mapping through the C.UTF-8 locale (ASCII only where it is missing).
locale_t UnicodeLocale() {
    // Created on first use and kept for the rest of the run; null when the system lacks the
    // locale, which MapCase tests for.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

enum class Case { Upper, Lower };

char32_t MapCase(char32_t cp, Case to, bool turkic) {
    if (turkic && cp == U'i' && to == Case::Upper) return U'\u0130';
    if (turkic && cp == U'I' && to == Case::Lower) return U'\u0131';
    if (locale_t locale = UnicodeLocale()) {
        auto wide = static_cast<wint_t>(cp);
        // Maps one character to one, so a letter never turns into two.
        return static_cast<char32_t>(to == Case::Upper ? towupper_l(wide, locale) : towlower_l(wide, locale));
    }
    if (to == Case::Upper && cp >= U'a' && cp <= U'z') return cp - 32;
    if (to == Case::Lower && cp >= U'A' && cp <= U'Z') return cp + 32;
    return cp;
}

// Maps every character from `from` on; invalid bytes are kept as they are.
void AppendMapped(std::string& out, std::string_view text, size_t from, Case to, bool turkic) {
    for (size_t i = from; i < text.size();) {
        size_t start = i;
        char32_t cp = NextCodePoint(text, i);
        // NextCodePoint has moved by one byte here, so exactly that byte is copied.
        if (cp == kInvalid) out.append(text.substr(start, i - start));
        else AppendUtf8(out, MapCase(cp, to, turkic));
    }
}

// Turkish and Azerbaijani case the dotted and dotless i apart.
bool IsTurkic(std::string_view culture) {
    std::string_view language = culture.substr(0, culture.find_first_of("-_"));
    return language == "tr" || language == "az";
}

}  // namespace

// One byte for each decoded character: a character beyond ASCII becomes a single '?', however many
// bytes it had, and so does an invalid byte.
std::vector<std::uint8_t> StringExtensions::ToByteArray(std::string_view str) {
    std::vector<std::uint8_t> out;
    // An upper limit, as no character gives more bytes than it takes.
    out.reserve(str.size());
    for (size_t i = 0; i < str.size();) {
        char32_t cp = NextCodePoint(str, i);
        out.push_back(cp < 0x80 ? static_cast<std::uint8_t>(cp) : static_cast<std::uint8_t>('?'));
    }
    return out;
}

std::string StringExtensions::CreateMD5(std::string_view input) {
    // The digest covers the ASCII form from ToByteArray, not the UTF-8 bytes, so "é" is hashed as
    // "?".
    return engine::ToHex(crypto::Md5(ToByteArray(input)), engine::HexDigits::Upper);
}

std::string StringExtensions::FirstCharToUpper(std::string_view input, std::string_view culture) {
    if (input.empty()) throw std::invalid_argument("FirstCharToUpper needs a text that is not empty");
    bool turkic = IsTurkic(culture);
    size_t rest = 0;
    // Called only to move `rest` past the first character, which may be several bytes long.
    NextCodePoint(input, rest);
    std::string out;
    AppendMapped(out, input.substr(0, rest), 0, Case::Upper, turkic);
    // The remainder is put in lower case, not kept: "hELLO" gives "Hello".
    AppendMapped(out, input, rest, Case::Lower, turkic);
    return out;
}

std::string StringExtensions::ToLowerInvariant(std::string_view input) {
    std::string out;
    // Without the Turkic rule, so the result does not depend on a culture.
    AppendMapped(out, input, 0, Case::Lower, false);
    return out;
}

std::string StringExtensions::ToUpperByCulture(std::string_view s, std::string_view culture) {
    std::string out;
    AppendMapped(out, s, 0, Case::Upper, IsTurkic(culture));
    return out;
}

std::string StringExtensions::AddSpaceToSentence(std::string_view s) {
    std::string spaced;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only ASCII capitals count, and one after an underscore gets no space: "My_ItemName"
        // gives "My_Item Name".
        if (s[i] >= 'A' && s[i] <= 'Z' && (i == 0 || s[i - 1] != '_')) spaced += ' ';
        spaced += s[i];
    }
    return spaced.empty() ? spaced : spaced.substr(1);
}

int StringExtensions::ParseInt32(std::string_view piece) {
    size_t from = piece.find_first_not_of(" \t\r\n");
    size_t to = piece.find_last_not_of(" \t\r\n");
    // Text of nothing but blanks becomes empty digits, which are refused below.
    std::string_view digits = from == std::string_view::npos ? std::string_view() : piece.substr(from, to - from + 1);
    // from_chars accepts a minus sign but not a plus.
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) throw std::out_of_range("'" + std::string(piece) + "' is outside the 32-bit range");
    // The whole piece must have been read, so "12a" is refused instead of giving 12.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("'" + std::string(piece) + "' is not a whole number");
    return value;
}

std::vector<int> StringExtensions::ConvertToIntList(std::string_view value, char separator) {
    // An empty text is refused here, before any splitting.
    if (value.empty()) throw std::invalid_argument("'' is not a whole number");
    std::vector<int> out;
    for (int n : GetAsIEnumerable(value, separator)) out.push_back(n);
    return out;
}

// Puts each piece through FirstCharToUpper and a space after it, the last one included:
// "play_to_earn" split at '_' gives "Play To Earn ".
std::string StringExtensions::SplitByChar(std::string_view input, char c) {
    std::string out;
    for (std::string_view rest = input;;) {
        const size_t at = rest.find(c);
        std::string_view text = rest.substr(0, at);
        // FirstCharToUpper throws on empty text, so an empty piece between two separators adds
        // just its space.
        if (!text.empty()) out += FirstCharToUpper(text, "en-US");
        out += ' ';
        // Tested after the piece is written, so that the text behind the last separator is not
        // lost.
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    return out;
}

}  // namespace Norra::Toolbox::Extensions
