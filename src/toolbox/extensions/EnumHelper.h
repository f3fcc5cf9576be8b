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
};

}  // namespace Norra::Toolbox::Extensions
