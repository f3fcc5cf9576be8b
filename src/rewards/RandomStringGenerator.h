#pragma once
// Per-report ids: four random letters or digits followed by the Unix time in seconds
// ("k3Qz1718000000").

#include <string>
#include <string_view>

namespace rewards {

class RandomStringGenerator {
public:
    static constexpr std::string_view Chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr int CharLength = 4;

    /// Main thread. The time is the engine clock's UTC now.
    static std::string GenerateWithTimestamp();
};

}  // namespace rewards
