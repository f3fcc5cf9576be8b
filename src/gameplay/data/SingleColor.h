#pragma once
// The colours of balls, segments and changers.

#include <string_view>

namespace gameplay {

enum class SingleColor { Blue = 0, Green = 1, Red = 2, Yellow = 3, None = 4 };

// The member's name, as logs write it ("Blue").
std::string_view NameOf(SingleColor color);

}  // namespace gameplay
