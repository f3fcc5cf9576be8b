#pragma once
// Given names for computer players.

#include <array>
#include <string>

namespace Norra::Toolbox {

class RandomName {
public:
    static constexpr int kCount = 113;
    // A uniformly drawn entry of Names().
    static std::string Get();
    // The fixed list, 113 distinct names.
    static const std::array<const char*, kCount>& Names();
};

}  // namespace Norra::Toolbox
