/*
 * Expands numbered places in one pass from left to right; inserted text is not scanned again, so
 * braces inside an argument stay as they are.
 */
#include "platform/engine/Format.h"

namespace engine::detail {

std::string FormatPlaces(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') { out += '}'; ++i; continue; }
        // "{{{0}}}" with the argument "7" gives "{7}". An empty, non-numeric or out-of-range place
        // falls through: its opening brace is copied as text and scanning goes on right after it.
        if (c == '{') {
            size_t close = format.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view inner = format.substr(i + 1, close - i - 1);
                bool digits = !inner.empty();
                size_t index = 0;
                for (char d : inner) {
                    if (d < '0' || d > '9') { digits = false; break; }
                    index = index * 10 + static_cast<size_t>(d - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace engine::detail
