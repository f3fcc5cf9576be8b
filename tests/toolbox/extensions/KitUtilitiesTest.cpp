/*
 * Pins down the exact output of the number, duration, colour, maths, list and text helpers, mostly
 * through tables of input and expected result. The tables concentrate on the edges: halves,
 * negative values, the last suffix, empty input and trailing separators. Random helpers run under
 * a fixed seed, and are judged by properties such as size and content, not by one particular
 * order. Some helpers are also called through a second namespace, to show that both routes give
 * the expected result.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "toolbox/extensions/ColorExtensions.h"
#include "toolbox/extensions/Converter.h"
#include "toolbox/extensions/EnumHelper.h"
#include "toolbox/extensions/ListExtensions.h"
#include "toolbox/extensions/MathExtensions.h"
#include "toolbox/extensions/NumberExtensions.h"
#include "toolbox/extensions/NumberFormat.h"
#include "toolbox/extensions/StringExtension.h"
#include "toolbox/extensions/StringExtensions.h"

namespace {

namespace ext = Norra::Toolbox::Extensions;
using ext::Converter;
using ext::StringExtensions;

TEST(NumberExtensions, NumberTextFormatterDividesByThousandsAndAddsTheSuffix) {
    struct Case {
        double number, cap;
        const char* culture;
        const char* format;
        const char* expected;
    };
    const double e15 = 1e15;
    // Each division by 1000 moves one suffix on: 2500000 takes two and gives 2.5M, 1e15 takes five
    // and gives 1aa, 2e141 takes 47 and gives 2bq. Values below the cap skip this, which is why
    // 12345678 stays whole under a cap of 1e9 and -5000 stays as it is.
    const Case cases[] = {
        {999, 1000, "en-US", "0.#", "999"},
        {1000, 1000, "en-US", "0.#", "1K"},
        {500, 100, "en-US", "0.#", "500"},  // at least the cap, below 1000: no suffix
        {1500, 1000, "en-US", "0.#", "1.5K"},
        {2500000, 1000, "en-US", "0.#", "2.5M"},
        {e15, 1000, "en-US", "0.#", "1aa"},
        {1234, 1000, "en-US", "0.00", "1.23K"},
        {1250, 1000, "de-DE", "0.##", "1,25K"},
        {999.5, 1000, "en-US", "0.#", "1000"},  // below the cap: no decimals, halves away from zero
        {12345678, 1e9, "en-US", "0.#", "12345678"},
        {-5000, 1000, "en-US", "0.#", "-5000"},
        {1e18, 1000, "en-US", "0.#", "1ab"},
        {2e141, 1000, "en-US", "0.#", "2bq"},
        {9e9, 1000, "en-US", "0.#", "9B"},
        {3e12, 1000, "en-US", "0.#", "3T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ext::NumberExtensions::NumberTextFormatter(c.number, c.cap, c.culture, c.format), c.expected) << c.number;
    EXPECT_EQ(zub::toolbox::Extension::NumberExtensions::NumberTextFormatter(1500), "1.5K");
    // 5e144 would need 48 divisions, one more than the table has suffixes for.
    EXPECT_THROW(ext::NumberExtensions::NumberTextFormatter(5e144), std::out_of_range);
    // The suffix table: "", K, M, B, T, aa..az, ba..bq.
    EXPECT_EQ(ext::NumberExtensions::Suffix(30), "az");
    // Index 5 is aa, so az is 5 + 25 = 30, ba follows at 31 and bq is 31 + 16 = 47.
    EXPECT_EQ(ext::NumberExtensions::Suffix(31), "ba");
    EXPECT_EQ(ext::NumberExtensions::Suffix(47), "bq");
}

TEST(NumberExtensions, TheSecondFormatterHasItsOwnSuffixes) {
    EXPECT_EQ(::NumberExtensions::NumberTextFormatterV2(999.25, "en-US", "0.#"), "999.3");  // the format below 1000 too
    EXPECT_EQ(::NumberExtensions::NumberTextFormatterV2(1500, "en-US", "0.#"), "1.5K");
    // Here the second letter is counted from the number of divisions alone: five give f and 25
    // give z. At 26 the letters have run out and the bare quotient is returned.
    EXPECT_EQ(::NumberExtensions::NumberTextFormatterV2(1e15, "en-US", "0.#"), "1af");
    EXPECT_EQ(::NumberExtensions::NumberTextFormatterV2(3e75, "en-US", "0.#"), "3az");
    EXPECT_EQ(::NumberExtensions::NumberTextFormatterV2(3e78, "en-US", "0.#"), "3");
}

TEST(NumberExtensions, ToStringWithSeparateGroupsThreeDigitsFromTheRight) {
    // The sign is not counted as a digit; otherwise -123456 would gain a separator right after the
    // minus.
    const std::pair<long long, const char*> cases[] = {
        {1234567, "1,234,567"}, {123, "123"}, {1000, "1,000"}, {0, "0"}, {-123456, "-123,456"}, {-1234, "-1,234"},
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(ext::NumberExtensions::ToStringWithSeparate(number, ","), expected);
    EXPECT_EQ(ext::NumberExtensions::ToStringWithSeparate(9876543, " "), "9 876 543");
}

TEST(NumberFormat, FormatsAndCultures) {
    struct Case {
        double value;
        const char* format;
        const char* culture;
        const char* expected;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, where rounding to even would
    // give 2. A # drops a zero decimal, so 0.04 becomes "0", and a bare F means two decimals. An
    // empty format still uses the culture's decimal sign.
    const Case cases[] = {
        {2.5, "F0", "en-US", "3"},          {-2.5, "F0", "en-US", "-3"},        {1234.5678, "N2", "en-US", "1,234.57"},
        {1234.5678, "N2", "de-DE", "1.234,57"}, {0.05, "0.#", "en-US", "0.1"}, {0.04, "0.#", "en-US", "0"},
        {1.005, "0.00", "en-US", "1.00"},   // 1.005 is a little below in binary
        {7, "#,##0.00", "en-US", "7.00"},  {1234567, "#,##0", "en-US", "1,234,567"}, {1.5, "", "fr-FR", "1,5"},
        {12.3, "F", "en-US", "12.30"},
    };
    for (const Case& c : cases) EXPECT_EQ(ext::FormatNumber(c.value, c.format, c.culture), c.expected) << c.value << " " << c.format;
    // Plain digits are used from 0.0001 upwards, and an exponent below that and at 1e15. The last
    // value needs 16 digits to be read back as the same double.
    const std::pair<double, const char*> shortest[] = {
        {1.5, "1.5"}, {1000000, "1000000"}, {1e15, "1E+15"}, {0.00001, "1E-05"}, {0.0001, "0.0001"}, {1000.0 / 3600, "0.2777777777777778"},
    };
    for (const auto& [value, expected] : shortest) EXPECT_EQ(ext::ShortestNumber(value), expected);
}

TEST(Converter, DurationTexts) {
    struct Case {
        long long seconds;
        const char* withSuffix;
        const char* plain;
    };
    // Larger units appear only when needed: 5 shows seconds alone and 65 adds minutes. 90061 is 25
    // * 3600 + 60 + 1, so the hours run past 24. Negative input reads as zero.
    const Case date[] = {
        {5, "05s", "05"},
        {65, "01m 05s", "01:05"},
        {3725, "01h 02m 05s", "01:02:05"},
        {86399, "23h 59m 59s", "23:59:59"},
        {90061, "25h 01m 01s", "25:01:01"},  // a day or more: all its hours
        {0, "00s", "00"},
        {-4, "00s", "00"},
    };
    for (const Case& c : date) {
        EXPECT_EQ(Converter::SecondToFormattedDate(c.seconds, true), c.withSuffix) << c.seconds;
        EXPECT_EQ(Converter::SecondToFormattedDate(c.seconds, false), c.plain) << c.seconds;
    }
    // Only two neighbouring units are shown, chosen by size: days and hours, hours and minutes, or
    // minutes and seconds. 3725 therefore loses its 5 seconds, and the space after the h or m part
    // stays when no seconds follow.
    const Case dual[] = {
        {3725, "01h 02m ", "01:02"},
        {65, "01m 05s", "01:05"},
        {90061, "01d 01h ", "01:01"},
        {5, "00m 05s", "00:05"},
    };
    for (const Case& c : dual) {
        EXPECT_EQ(Converter::SecondToDualFormattedDate(c.seconds, true), c.withSuffix) << c.seconds;
        EXPECT_EQ(Converter::SecondToDualFormattedDate(c.seconds, false), c.plain) << c.seconds;
    }
    // 7199 is one second short of two hours, and the unfinished hour is not counted.
    EXPECT_EQ(Converter::GetTotalHour(7199), 1);
    EXPECT_EQ(Converter::SecondToFormattedHour(5400), "1.5h");
    EXPECT_EQ(Converter::SecondToFormattedHour(1000), "0.2777777777777778h");
    EXPECT_EQ(Converter::SecondToFormattedMinutes(90), "1.5m");
    // Zero parts are left out and leftover seconds are dropped, so 59 gives an empty text just as
    // 0 does.
    const std::pair<long long, const char*> hourMin[] = {{0, ""}, {3600, "1h"}, {3660, "1h1m"}, {120, "2m"}, {59, ""}};
    for (const auto& [s, expected] : hourMin) EXPECT_EQ(Converter::SecondToFormattedHourMin(s), expected) << s;
    // Fractions are rounded first, with halves going to the even number: 2.5 gives 2 and 3.5 gives
    // 4. 0.4 becomes 0 and so gives no text.
    const std::pair<double, const char*> spoken[] = {
        {3600, "1h "}, {0, ""}, {3661, "1h 1m 1s"}, {61, "1m 1s"}, {2.5, "2s"}, {3.5, "4s"}, {0.4, ""}, {7200.2, "2h "},
    };
    for (const auto& [s, expected] : spoken) EXPECT_EQ(Converter::ConvertSecondsToFormattedTime(s), expected) << s;
}

TEST(Converter, HexToColor) {
    const engine::Color red = Converter::HexToColor("#FF0000");
    EXPECT_EQ(red, (engine::Color{1, 0, 0, 1}));
    // Eight digits carry alpha in the last pair: 0x80 is 128, so alpha is 128 / 255. Six digits
    // leave it at 1.
    const engine::Color half = Converter::HexToColor("0x00FF0080");
    EXPECT_FLOAT_EQ(half.g, 1);
    EXPECT_FLOAT_EQ(half.a, 128.0f / 255);
    EXPECT_EQ(Converter::HexToColor("336699"), Converter::HexToColor("#336699"));
    // Only six or eight hex digits are accepted: these have none, three, a non-hex letter and
    // seven.
    for (const char* bad : {"", "#FFF", "#GG0000", "#FF00000"}) EXPECT_THROW(Converter::HexToColor(bad), std::invalid_argument) << bad;
}

TEST(MathExtensions, ModRoundAndPercent) {
    using M = ext::MathExtensions;
    // The remainder keeps the sign of the first argument: -7 is -2 * 3 - 1.
    EXPECT_EQ(M::Mod(-7, 3), -1);
    EXPECT_EQ(M::Mod(7, 0), 7);
    EXPECT_EQ(M::Mod(7, -1), 0);
    // In C++ this remainder is undefined, because the matching quotient does not fit in 32 bits,
    // so a divisor of -1 needs its own path to 0.
    EXPECT_EQ(M::Mod(INT32_MIN, -1), 0);
    EXPECT_EQ(zub::toolbox::Extension::MathExtensions::Mod(7, 3), 1);
    // Scaled by 100 the value is 123.45, which becomes 123 with the flag set and 124 without it.
    // In the RoundNumber case -12.5 becomes -13, so it does not simply drop the fraction.
    EXPECT_FLOAT_EQ(M::Round(1.2345f, true, 2), 1.23f);
    EXPECT_FLOAT_EQ(M::Round(1.2345f, false, 2), 1.24f);
    EXPECT_FLOAT_EQ(M::RoundNumber(-1.25f, true, 1), -1.3f);
    EXPECT_FLOAT_EQ(M::Percent(200, 15.0f), 30.0f);
    EXPECT_FLOAT_EQ(M::Percent(2.0f, 50.0f), 1.0f);
}

TEST(ListExtensions, ShufflesAndPicks) {
    using L = ext::ListExtensions;
    engine::Random::InitState(3);
    std::vector<int> one{42};
    // Equal addresses show that Shuffle works in place and returns the caller's own list.
    EXPECT_EQ(&L::Shuffle(one), &one);
    EXPECT_EQ(one, std::vector<int>{42});

    std::vector<int> five{1, 2, 3, 4, 5};
    // Asking for 10 of 5 is cut down to 5. The source is shuffled in place and the result is its
    // front part, so the two lists match afterwards.
    std::vector<int> taken = L::GetRandomRange(five, 10);
    EXPECT_EQ(taken, five);  // all five, from the list left shuffled
    EXPECT_EQ(std::multiset<int>(five.begin(), five.end()), (std::multiset<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(L::GetRandomRange(five, 2).size(), 2u);

    // Every order of three elements comes out of the shuffle.
    std::set<std::vector<int>> orders;
    const std::vector<int> three{1, 2, 3};
    // An even shuffle would miss one of the six orders in 300 tries with a chance of about 6 *
    // (5/6)^300, which is negligible.
    for (int i = 0; i < 300; ++i) orders.insert(L::ShuffleNew(three));
    EXPECT_EQ(orders.size(), 6u);
    EXPECT_EQ(three, (std::vector<int>{1, 2, 3}));

    std::array<int, 4> array{1, 2, 3, 4};
    std::array<int, 4> copy = ext::ArrayExtensions::ShuffleNew(array);
    EXPECT_EQ(std::multiset<int>(copy.begin(), copy.end()), std::multiset<int>(array.begin(), array.end()));
    EXPECT_EQ(L::GetRandom(one), 42);
    EXPECT_THROW(L::GetRandom(std::vector<int>{}), std::out_of_range);

    EXPECT_EQ(L::GetAsString({1, 22, 333}, ", "), "1, 22, 333");
    EXPECT_EQ(zub::toolbox::Extension::ListExtensions::GetListAsString({4, 5}, "-"), "4-5");
    EXPECT_EQ(L::GetAsString({}, ","), "");
}

TEST(StringExtensions, KitTextHelpers) {
    EXPECT_EQ(StringExtensions::AddSpaceToSentence("HelloWorld"), "Hello World");
    // The capital after the underscore gets no space, while the one after a small letter does.
    EXPECT_EQ(StringExtensions::AddSpaceToSentence("Snake_CaseWord"), "Snake_Case Word");
    EXPECT_EQ(StringExtensions::AddSpaceToSentence("helloWorld"), "ello World");
    EXPECT_EQ(StringExtensions::AddSpaceToSentence(""), "");
    EXPECT_EQ(StringExtensions::ToUpperByCulture("istanbul", "tr-TR"), "\u0130STANBUL");
    // Only the first four characters are compared, so the test leaves open how the sharp s is
    // written in capitals.
    EXPECT_EQ(StringExtensions::ToUpperByCulture("stra\u00dfe", "en-US").substr(0, 4), "STRA");
    // Each piece is capitalised and followed by a space, so the text ends in one. The empty piece
    // in "a__b" adds only its space.
    EXPECT_EQ(StringExtensions::SplitByChar("hello_world", '_'), "Hello World ");
    EXPECT_EQ(StringExtensions::SplitByChar("a__b", '_'), "A  B ");

    EXPECT_EQ(StringExtensions::ConvertToIntList("1,-2, 30 ,+4", ','), (std::vector<int>{1, -2, 30, 4}));
    // A bad piece, an empty piece, empty input, a fraction and a number too large for int must all
    // throw; the exception type is left open.
    for (const char* bad : {"1,x", "1,,2", "", "1.5", "99999999999"}) {
        EXPECT_ANY_THROW(StringExtensions::ConvertToIntList(bad, ',')) << bad;
    }
    // The sequence parses as it is walked: the good pieces before a bad one come out.
    std::vector<int> walked;
    // Another exception type would escape and fail the test. The 7 after the bad piece is never
    // reached.
    try {
        for (int n : StringExtensions::GetAsIEnumerable("5;6;oops;7", ';')) walked.push_back(n);
    } catch (const std::invalid_argument&) {
    }
    EXPECT_EQ(walked, (std::vector<int>{5, 6}));

    engine::Random::InitState(5);
    const std::string random = ext::StringExtension::RandomString(64);
    EXPECT_EQ(random.size(), 64u);
    EXPECT_EQ(random.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
}

enum class Access { None = 0, Read = 1, Write = 2, Run = 4 };
constexpr auto EnumMembers(Access) {
    using ext::EnumMember;
    return std::to_array<EnumMember<Access>>({{Access::None, "None"}, {Access::Read, "Read"}, {Access::Write, "Write"}, {Access::Run, "Run"}});
}

TEST(EnumHelper, GetFlagsListsTheSetFlagsAndTheZeroMember) {
    // 5 is 1 + 4, so Read and Run are set. None is 0, whose bits are contained in every value, so
    // it is listed as well.
    EXPECT_EQ(ext::EnumHelper::GetFlags(static_cast<Access>(5)), (std::vector<Access>{Access::None, Access::Read, Access::Run}));
    EXPECT_EQ(ext::EnumExtensions::GetFlags(Access::None), std::vector<Access>{Access::None});
}

TEST(ColorAndCurves, CompareAndBezierPoints) {
    using ext::ColorExtensions;
    const engine::Color a{1, 100.0f / 255, 0, 1};
    // Differences count in steps of 1/255 and must stay below the tolerance: 2 passes with 3, but
    // 3 does not. With tolerance 0 even equal colours fail.
    EXPECT_TRUE(ColorExtensions::Compare(a, {1, 102.0f / 255, 0, 1}, 3));
    EXPECT_FALSE(ColorExtensions::Compare(a, {1, 103.0f / 255, 0, 1}, 3));
    EXPECT_FALSE(ColorExtensions::Compare(a, a, 0));

    const engine::Vector3 p0{0, 0, 0}, p1{8, 4, 0};
    // The points are taken at t = 1/4, 2/4, 3/4 and 1, so the start is left out and the end
    // included. Quarters are exact in binary, which allows comparison with ==.
    const auto line = ext::Bezier::DrawLinearCurve(p0, p1, 4);
    EXPECT_EQ(line, (std::vector<engine::Vector3>{{2, 1, 0}, {4, 2, 0}, {6, 3, 0}, {8, 4, 0}}));
    // At t = 1/2 the weights are 1/4, 1/2 and 1/4, giving x = 0.5 + 0.5 = 1 and y = 0.5 * 2 = 1.
    // At t = 1 only the end point remains.
    const auto curve = ext::Bezier::DrawQuadraticCurve({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 2);
    EXPECT_EQ(curve, (std::vector<engine::Vector3>{{1, 1, 0}, {2, 0, 0}}));
}

}  // namespace
