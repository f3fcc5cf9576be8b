#pragma once
// The player's token type. Its names are its text form in saved data and analytics values.

#include <array>
#include <optional>
#include <string_view>

#include "toolbox/extensions/EnumHelper.h"

namespace rewards {

enum class TokenType { organic = 0, play_to_earn = 1 };

constexpr auto EnumMembers(TokenType) {
    using Norra::Toolbox::Extensions::EnumMember;
    return std::to_array<EnumMember<TokenType>>({{TokenType::organic, "organic"}, {TokenType::play_to_earn, "play_to_earn"}});
}

// "organic" or "play_to_earn".
std::string_view TokenTypeName(TokenType type);
// The member with exactly that name (case-sensitive); nothing for any other text, numbers included.
std::optional<TokenType> TokenTypeFromName(std::string_view name);

}  // namespace rewards
