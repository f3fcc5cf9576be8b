#pragma once
// Enumerations by name. An enumeration takes part by declaring its members beside it, found by
// argument-dependent lookup:
//
//   enum class TokenType { organic = 0, play_to_earn = 1 };
//   constexpr auto EnumMembers(TokenType) {
//       using Norra::Toolbox::Extensions::EnumMember;
//       return std::to_array<EnumMember<TokenType>>({{TokenType::organic, "organic"},
//                                                     {TokenType::play_to_earn, "play_to_earn"}});
//   }

#include <charconv>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Norra::Toolbox::Extensions {

template <class E>
struct EnumMember {
    E value;
    std::string_view name;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumMembers(e); };

class EnumHelper {
public:
    // The member named `value` (exact and case-sensitive) or given by its number; the value 0
    // when `value` is neither.
    template <NamedEnum TEnum>
    static TEnum Parse(std::string_view value) {
        for (const auto& member : EnumMembers(TEnum{}))
            if (member.name == value) return member.value;
        std::underlying_type_t<TEnum> number{};
        const char* last = value.data() + value.size();
        auto [end, error] = std::from_chars(value.data(), last, number);
        if (error == std::errc() && end == last) return static_cast<TEnum>(number);
        return TEnum{};
    }
    // Every member whose flag `e` has set, in declaration order; the member 0 is always one.
    template <NamedEnum TEnum>
    static std::vector<TEnum> GetFlags(TEnum e) {
        using U = std::underlying_type_t<TEnum>;
        std::vector<TEnum> flags;
        for (const auto& member : EnumMembers(TEnum{}))
            if ((static_cast<U>(e) & static_cast<U>(member.value)) == static_cast<U>(member.value)) flags.push_back(member.value);
        return flags;
    }
};

// The flags helper under its other name.
class EnumExtensions {
public:
    template <NamedEnum TEnum>
    static std::vector<TEnum> GetFlags(TEnum e) {
        return EnumHelper::GetFlags(e);
    }
};

}  // namespace Norra::Toolbox::Extensions
