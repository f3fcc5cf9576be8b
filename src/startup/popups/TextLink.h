#pragma once
// Wraps addresses in the label markup of a tappable link: the title in blue, the address as the
// link's identifier.

#include <string>
#include <string_view>

namespace ui {
class TextLabel;
}

namespace startup {

class TextLink {
public:
    // <#0076B6><link="LINK">TITLE</link></color>
    static std::string FullLink(std::string_view link, std::string_view title);

    // The address itself as title.
    static std::string FullLink(std::string_view link) { return FullLink(link, link); }
    // The address as identifier; as title the address when it is shorter than 29 characters,
    // else its first 9 characters, "..." and its last 16.
    static std::string ShortLink(std::string_view link);
    // Turns every address in the label's text ("https://..." or "www....") into a full link.
    // Each address is wrapped once where it stands, also when it appears more than once.
    static void CheckLinks(ui::TextLabel& label);
    static std::string CheckLinks(const std::string& text);
};

}  // namespace startup
