/*
 * Checks the text, hashing, random string and enum helpers against fixed expected values. Several
 * inputs go beyond ASCII, because the helpers must count characters, not UTF-8 bytes, and change
 * case by culture. The enum tests first define a member table beside each enum, from which the
 * helper takes its names.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/crypto/Base64.h"
#include "toolbox/extensions/Converter.h"
#include "toolbox/extensions/EnumHelper.h"
#include "toolbox/extensions/StringExtension.h"
#include "toolbox/extensions/StringExtensions.h"

namespace {

using Norra::Toolbox::Extensions::EnumHelper;
using Norra::Toolbox::Extensions::StringExtensions;

TEST(StringExtensions, CreateMD5IsTheUpperCaseDigestOfTheAsciiBytes) {
    EXPECT_EQ(StringExtensions::CreateMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(StringExtensions::CreateMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The accented letter lies above 127 and becomes a question mark before hashing, so both texts
    // give the same digest.
    EXPECT_EQ(StringExtensions::CreateMD5("caf\u00e9"), StringExtensions::CreateMD5("caf?"));
}

TEST(StringExtensions, ToByteArrayPutsAQuestionMarkForEachCharacterAbove127) {
    // The characters above 127 take two, three and four UTF-8 bytes, yet each gives one question
    // mark, as does the stray byte 0xff. 0x7f is 127 and passes unchanged.
    auto bytes = StringExtensions::ToByteArray("a\u00e9\u20ac\U0001F600b\xff\x7f");
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', '?', '?', '?', 'b', '?', 0x7f}));
    // Comparing addresses shows that both names stand for one function, not for two that behave
    // alike.
    EXPECT_EQ(zub::toolbox::Extension::StringExtension::ToByteArray, &StringExtensions::ToByteArray);
}

TEST(StringExtensions, FirstCharToUpperFollowsTheCulture) {
    const std::array<std::array<const char*, 3>, 6> cases{{
        {"hELLO", "en-US", "Hello"},
        {"a", "en-US", "A"},
        {"\u00e9COLE", "fr-FR", "\u00c9cole"},
        {"iSTANBUL", "tr-TR", "\u0130stanbul"},
        {"TITLE", "tr-TR", "T\u0131tle"},
        {"TITLE", "en-GB", "Title"},
    }};
    for (const auto& [input, culture, expected] : cases)
        EXPECT_EQ(StringExtensions::FirstCharToUpper(input, culture), expected) << input << " " << culture;
    EXPECT_THROW(StringExtensions::FirstCharToUpper("", "en-US"), std::invalid_argument);
    EXPECT_EQ(zub::toolbox::Extension::Converter::FirstCharToUpper("wORLD", "en-US"), "World");
}

TEST(StringExtension, RandomCryptoStringHasTheBase64LengthOfItsBytes) {
    using zub::toolbox::Extension::StringExtension;
    // Each unit of length asks for 6 bits, rounded up to whole bytes. Length 5 needs 30 bits, so
    // (30 + 7) / 8 = 4 bytes, which Base64 pads to 8 characters.
    const std::pair<int, size_t> cases[] = {{0, 0}, {1, 4}, {3, 4}, {5, 8}, {6, 8}, {8, 8}, {11, 12}};
    for (auto [length, characters] : cases) {
        std::string text = StringExtension::RandomCryptoString(length);
        EXPECT_EQ(text.size(), characters) << length;
        EXPECT_EQ(crypto::Base64Decode(text).size(), static_cast<size_t>(6 * length + 7) / 8);
    }
    std::set<std::string> drawn;
    // Length 16 draws 12 bytes, or 96 bits, so a repeat within 20 strings would point to a broken
    // generator.
    for (int i = 0; i < 20; ++i) drawn.insert(StringExtension::RandomCryptoString(16));
    EXPECT_EQ(drawn.size(), 20u);
}

enum class TokenType { organic = 0, play_to_earn = 1 };
// The argument only selects the overload by its type. The function sits in the enum's own
// namespace, where argument-dependent lookup finds it from a template.
constexpr auto EnumMembers(TokenType) {
    using Norra::Toolbox::Extensions::EnumMember;
    return std::to_array<EnumMember<TokenType>>({{TokenType::organic, "organic"}, {TokenType::play_to_earn, "play_to_earn"}});
}

enum class Shade { Red = 2, Blue = 3 };
constexpr auto EnumMembers(Shade) {
    using Norra::Toolbox::Extensions::EnumMember;
    return std::to_array<EnumMember<Shade>>({{Shade::Red, "Red"}, {Shade::Blue, "Blue"}});
}

TEST(EnumHelper, ParsesExactNamesAndNumbersElseGivesZero) {
    EXPECT_EQ(EnumHelper::Parse<TokenType>("play_to_earn"), TokenType::play_to_earn);
    EXPECT_EQ(EnumHelper::Parse<TokenType>("1"), TokenType::play_to_earn);
    // A number needs no matching member: 7 is converted as it stands.
    EXPECT_EQ(EnumHelper::Parse<TokenType>("7"), static_cast<TokenType>(7));
    for (const char* miss : {"Play_to_earn", "", " organic", "1x", "x"})
        EXPECT_EQ(EnumHelper::Parse<TokenType>(miss), TokenType::organic) << miss;
    // Shade has no member with value 0, so a miss such as "Green" gives a value outside its named
    // members.
    EXPECT_EQ(EnumHelper::Parse<Shade>("Blue"), Shade::Blue);
    EXPECT_EQ(static_cast<int>(EnumHelper::Parse<Shade>("Green")), 0);
}

}  // namespace
