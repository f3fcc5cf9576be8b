#pragma once
// The rich-text markup of text labels: <color=red>, <color=#RRGGBB>, <color="#RRGGBBAA">, the
// short form <#0076B6>, </color>; <u> underline, <b> bold, <i> (accepted, drawn upright);
// <link="id"> or <link=id> ... </link>; the inline icon <sprite=0> (or <sprite index=0>); <br>
// and line breaks. A tag that is not one of these stays in the text as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace ui {

struct StyledChar {
    char32_t character = 0;
    std::optional<engine::Color> color;  // none: the label's colour
    bool underline = false;
    bool bold = false;
    int link = -1;         // index into the parsed links
    int sprite = -1;       // icon index for an inline sprite
    int sourceIndex = 0;   // byte offset in the marked-up text
};

struct ParsedText {
    std::vector<StyledChar> chars;
    std::vector<std::string> linkIds;
};

ParsedText ParseRichText(std::string_view text, bool richText = true);
// A colour by name (red, blue, ...) or "#RGB", "#RRGGBB", "#RRGGBBAA".
std::optional<engine::Color> ParseColor(std::string_view value);
// The text without its markup.
std::string StripRichText(std::string_view text);

}  // namespace ui
