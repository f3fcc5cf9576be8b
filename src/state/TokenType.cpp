/*
 * Translates token types to and from text through the one EnumMembers table; a value missing from
 * it is named "organic".
 */
#include "state/TokenType.h"

namespace rewards {

std::string_view TokenTypeName(TokenType type) {
    for (const auto& member : EnumMembers(type))
        if (member.value == type) return member.name;
    return "organic";
}

std::optional<TokenType> TokenTypeFromName(std::string_view name) {
    for (const auto& member : EnumMembers(TokenType{}))
        if (member.name == name) return member.value;
    return std::nullopt;
}

}  // namespace rewards
