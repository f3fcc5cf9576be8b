/*
 * Parses label markup into a flat list of characters that each carry their own style.
 * ParseRichText decodes the UTF-8 text and walks it once; ApplyTag handles the tags by changing a
 * running Style or by adding a character of its own, and ordinary characters copy the style in
 * force at that point. Link ids are gathered in a separate list that characters refer to by index.
 * StripRichText runs the same parser, so both agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/json/Utf8.h"

namespace ui {

using engine::Color;

namespace {

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view v) {
    v = Unquote(v);
    struct Named {
        std::string_view name;
        uint32_t rgb;
    };
    static constexpr Named kNames[] = {{"black", 0x000000}, {"blue", 0x0000FF},  {"green", 0x00FF00},
                                       {"orange", 0xFF8000}, {"purple", 0xA020F0}, {"red", 0xFF0000},
                                       {"white", 0xFFFFFF},  {"yellow", 0xFFFF00}};
    for (const Named& n : kNames)
        if (v == n.name) return Color::FromHex(n.rgb);
    if (v.empty() || v[0] != '#') return std::nullopt;
    std::string_view hex = v.substr(1);
    if (!std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    uint32_t value = 0;
    // The result needs no check: the digits are already known to be hex, and a number too long for
    // 32 bits is refused by its length below.
    std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    switch (hex.size()) {
        case 3: {
            // Multiplying by 17 doubles a hex digit, so #F80 becomes FF, 88, 00.
            uint32_t r = (value >> 8) & 15, g = (value >> 4) & 15, b = value & 15;
            return Color::FromHex((r * 17) << 16 | (g * 17) << 8 | (b * 17));
        }
        case 6: return Color::FromHex(value);
        case 8: return Color::FromHex(value, true);
        default: return std::nullopt;
    }
}

namespace {

std::optional<int> ParseIndex(std::string_view v) {
    v = Unquote(v);
    int value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole text must be a number, so "3x" is refused. Negative values are refused too, since
    // -1 marks a character without a sprite.
    if (ec != std::errc() || end != v.data() + v.size() || value < 0) return std::nullopt;
    return value;
}

// The formatting in force while the text is walked. Colours form a stack, so a closing tag brings
// back the outer colour; underline and bold count their open tags; links do not nest.
struct Style {
    std::vector<Color> colors;
    int underline = 0, bold = 0;
    int link = -1;
};

// Applies one tag (the text between < and >); false when it is not a tag this markup knows.
bool ApplyTag(std::string_view tag, Style& style, ParsedText& out, int sourceIndex) {
    auto valueOf = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (tag.substr(0, prefix.size()) != prefix) return std::nullopt;
        return tag.substr(prefix.size());
    };
    if (tag == "u") return ++style.underline, true;
    // Stopping at 0 keeps a stray closing tag from cancelling the next opening one.
    if (tag == "/u") return style.underline = std::max(0, style.underline - 1), true;
    if (tag == "b") return ++style.bold, true;
    if (tag == "/b") return style.bold = std::max(0, style.bold - 1), true;
    if (tag == "i" || tag == "/i") return true;
    if (tag == "/color") {
        if (!style.colors.empty()) style.colors.pop_back();
        return true;
    }
    if (tag == "/link") return style.link = -1, true;
    if (tag == "br") {
        out.chars.push_back({U'\n', std::nullopt, false, false, -1, -1, sourceIndex});
        return true;
    }
    if (auto v = valueOf("color=")) {
        auto c = ParseColor(*v);
        if (!c) return false;
        style.colors.push_back(*c);
        return true;
    }
    if (!tag.empty() && tag[0] == '#') {
        auto c = ParseColor(tag);
        if (!c) return false;
        style.colors.push_back(*c);
        return true;
    }
    if (auto v = valueOf("link=")) {
        // The index is taken before the id is added, so it points at the new entry: 0 for the
        // first link. Repeated ids get separate entries.
        style.link = static_cast<int>(out.linkIds.size());
        out.linkIds.emplace_back(Unquote(*v));
        return true;
    }
    auto sprite = valueOf("sprite=");
    if (!sprite) sprite = valueOf("sprite index=");
    if (sprite) {
        auto index = ParseIndex(*sprite);
        if (!index) return false;
        // The icon takes one place in the character list, held by the object replacement character
        // U+FFFC, and keeps the link, underline and colour around it but not bold.
        StyledChar icon{U'\uFFFC', std::nullopt, style.underline > 0, false, style.link, *index, sourceIndex};
        if (!style.colors.empty()) icon.color = style.colors.back();
        out.chars.push_back(icon);
        return true;
    }
    return false;
}

}  // namespace

ParsedText ParseRichText(std::string_view text, bool richText) {
    ParsedText out;
    std::vector<int> offsets;
    std::u32string chars = records::DecodeUtf8(text, &offsets);
    Style style;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (richText && chars[i] == U'<') {
            size_t close = chars.find(U'>', i + 1);
            if (close != std::u32string::npos) {
                // Positions in `chars` count code points while `text` is cut by bytes, so the
                // offsets translate. In "é<b>" the bracket is character 1 but byte 2, and the tag
                // is the single byte at 3.
                size_t from = static_cast<size_t>(offsets[i]) + 1;
                size_t to = static_cast<size_t>(offsets[close]);
                // When the tag is refused, only the bracket is kept as text and the scan goes on
                // right after it. In "<<b>" the first bracket is therefore shown and the second
                // still opens bold.
                if (ApplyTag(text.substr(from, to - from), style, out, offsets[i])) {
                    i = close;
                    continue;
                }
            }
        }
        StyledChar c{chars[i], std::nullopt, style.underline > 0, style.bold > 0, style.link, -1, offsets[i]};
        if (!style.colors.empty()) c.color = style.colors.back();
        out.chars.push_back(c);
    }
    return out;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // Icons are left out, while a <br> stays as a line break and unknown tags stay as written.
    for (const StyledChar& c : ParseRichText(text).chars)
        if (c.sprite < 0) out += records::EncodeUtf8(c.character);
    return out;
}

}  // namespace ui
