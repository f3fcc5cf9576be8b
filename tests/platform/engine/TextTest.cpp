/*
 * Checks whitespace trimming and hexadecimal output against literal inputs and results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Text.h"

namespace {

TEST(Text, TrimmedDropsOuterWhiteSpaceOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\r\n\f\v", ""},
        {"abc", "abc"},
        {"\n 12 34\r\n", "12 34"},
        {"\vA\f", "A"},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(engine::Trimmed(text), trimmed) << text;
}

TEST(Text, HexHasTwoDigitsPerByteInEitherCase) {
    const std::vector<std::uint8_t> bytes{0x00, 0x0F, 0xA5, 0xFF};
    EXPECT_EQ(engine::ToHex(bytes), "000fa5ff");
    EXPECT_EQ(engine::ToHex(bytes, engine::HexDigits::Upper), "000FA5FF");
    // The explicit length fixes the input at two bytes. 0x80 is negative where char is signed, so
    // it must be taken as unsigned to give just two digits.
    EXPECT_EQ(engine::ToHex(std::string("\x01\x80", 2)), "0180");
    EXPECT_EQ(engine::ToHex(std::vector<std::uint8_t>{}), "");
}

}  // namespace
