/*
 * Looks a colour's log name up in a table kept in enum order; values outside it give "Unknown".
 */
#include "gameplay/data/SingleColor.h"

#include <array>

namespace gameplay {

std::string_view NameOf(SingleColor color) {
    static constexpr std::array<std::string_view, 5> names{"Blue", "Green", "Red", "Yellow", "None"};
    auto index = static_cast<size_t>(color);
    return index < names.size() ? names[index] : "Unknown";
}

}  // namespace gameplay
