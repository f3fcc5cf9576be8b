/*
 * Builds link markup as plain strings; the label overload of CheckLinks only reads, converts and
 * writes back the text.
 */
#include "startup/popups/TextLink.h"

#include <regex>

#include "platform/ui/TextLabel.h"

namespace startup {

std::string TextLink::FullLink(std::string_view link, std::string_view title) {
    std::string out = "<#0076B6><link=\"";
    out.append(link).append("\">").append(title).append("</link></color>");
    return out;
}

std::string TextLink::ShortLink(std::string_view link) {
    if (link.size() < 29) return FullLink(link);
    // Keeps 9 characters, three dots and the last 16, so a title has 28 characters, one fewer than
    // the shortest address that gets cut.
    std::string title(link.substr(0, 9));
    title.append("...").append(link.substr(link.size() - 16));
    return FullLink(link, title);
}

std::string TextLink::CheckLinks(const std::string& text) {
    // "." stands only inside classes or escaped, so it never has to match a line break.
    static const std::regex address(R"(((https://|www\.)([A-Z0-9.-:]{1,})\.[0-9A-Z?;~&#=\-_\./]{2,}))",
                                    std::regex::icase | std::regex::ECMAScript);
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), address), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        out += FullLink((*it)[0].str());
        // Continues behind the match in the original text, so inserted markup is never searched
        // and a repeated address is wrapped at each place.
        last = (*it)[0].second;
    }
    // Copies the rest after the last match, or the whole text when nothing matched.
    out.append(last, text.cend());
    return out;
}

void TextLink::CheckLinks(ui::TextLabel& label) { label.SetText(CheckLinks(label.Text())); }

}  // namespace startup
