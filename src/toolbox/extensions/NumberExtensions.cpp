/*
 * Shortens large numbers by repeated division by 1000 and groups the digits of whole ones. The two
 * short forms share the letters of one suffix table up to "T" and leave the digits to
 * FormatNumber, but go separate ways beyond that. The grouping works on the decimal text alone and
 * takes no culture.
 */
#include "toolbox/extensions/NumberExtensions.h"

#include <array>
#include <stdexcept>

#include "toolbox/extensions/NumberFormat.h"

namespace Norra::Toolbox::Extensions {

namespace {
// Built at compile time. Each entry holds at most two letters, so the zero that ends the text is
// still there for Suffix, and entry 0 stays empty.
constexpr auto kSuffixes = [] {
    std::array<std::array<char, 3>, NumberExtensions::SuffixCount> table{};
    table[1] = {'K'};
    table[2] = {'M'};
    table[3] = {'B'};
    table[4] = {'T'};
    // Two letters count in base 26 from index 5: 5 gives "aa", 31 gives "ba" and 47, the last,
    // "bq".
    for (int i = 5; i < NumberExtensions::SuffixCount; ++i)
        table[static_cast<size_t>(i)] = {static_cast<char>('a' + (i - 5) / 26), static_cast<char>('a' + (i - 5) % 26)};
    return table;
}();

// Divides by 1000 while at least 1000; the count of divisions.
int Divide(double& number) {
    int i = 0;
    while (number >= 1000) {
        number /= 1000;
        ++i;
    }
    return i;
}
}  // namespace

std::string_view NumberExtensions::Suffix(int divisions) {
    if (divisions < 0 || divisions >= SuffixCount)
        throw std::out_of_range("numbers of 1000 to the power " + std::to_string(divisions) + " have no suffix");
    // The view points into the static table, so it stays valid for the whole run.
    return std::string_view(kSuffixes[static_cast<size_t>(divisions)].data());
}

std::string NumberExtensions::NumberTextFormatter(double number, double cap, std::string_view culture, std::string_view format) {
    // With a positive cap, a negative number ends here however large it is: -5000 gives "-5000".
    if (number < cap) return FormatNumber(number, "F0", culture);
    // Divide also reduces `number` itself: 12345 becomes 12.345 with a count of 1, so "0.#" gives
    // "12.3K".
    const int i = Divide(number);
    const std::string_view suffix = Suffix(i);
    return FormatNumber(number, format, culture) + std::string(suffix);
}

std::string NumberExtensions::ToStringWithSeparate(long long number, std::string_view separate) {
    std::string digits = std::to_string(number);
    // Working on the text avoids negating the number, which would overflow for the smallest long
    // long.
    const size_t sign = digits[0] == '-' ? 1 : 0;
    std::string out = digits.substr(0, sign);
    for (size_t i = sign; i < digits.size(); ++i) {
        // The count runs from the right, and `i > sign` keeps a separator from standing before the
        // first digit.
        if (i > sign && (digits.size() - i) % 3 == 0) out += separate;
        out += digits[i];
    }
    return out;
}

}  // namespace Norra::Toolbox::Extensions

std::string NumberExtensions::NumberTextFormatterV2(double number, std::string_view culture, std::string_view format) {
    using Norra::Toolbox::Extensions::FormatNumber;
    if (number < 1000) return FormatNumber(number, format, culture);
    double divided = number;
    int i = 0;
    while (divided >= 1000) {
        divided /= 1000;
        ++i;
    }
    std::string suffix;
    // The count is at least 1 for a number of 1000 or more, and 1e15 divides five times, which
    // gives "1af".
    if (i <= 4) suffix = Norra::Toolbox::Extensions::NumberExtensions::Suffix(i);
    else if (i <= 25) suffix = std::string("a") + static_cast<char>('a' + i);
    return FormatNumber(divided, format, culture) + suffix;
}
