/*
 * Turns a double into text for a format and a culture. Fixed, grouped and custom formats are all
 * reduced to one Pattern, which FormatNumber fills with the digits from RoundedDigits, while an
 * empty format or "G" goes to ShortestNumber instead. Rounding, carrying and grouping are done on
 * decimal text. The separators of the culture are put in last, so the steps before that deal with
 * plain digits.
 */
#include "toolbox/extensions/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Norra::Toolbox::Extensions {

namespace {

// Texts rather than single characters, because some of the separators take several bytes in UTF-8.
struct Separators {
    std::string_view decimal = ".";
    std::string_view group = ",";
};

Separators CultureSeparators(std::string_view culture) {
    // The part before "-" or "_", or the whole name without one, so "fr" and "fr-CA" are treated
    // alike. The comparison is case-sensitive.
    const std::string_view language = culture.substr(0, culture.find_first_of("-_"));
    // Has to come before the languages, or "de" would catch it and give "," and "." instead.
    if (culture == "de-CH") return {".", "\u2019"};
    if (language == "fr") return {",", "\u202F"};
    if (language == "ru" || language == "pl" || language == "cs" || language == "uk" || language == "sv" || language == "fi" ||
        language == "nb")
        return {",", "\u00A0"};
    if (language == "de" || language == "tr" || language == "es" || language == "it" || language == "pt" || language == "nl" ||
        language == "id" || language == "da")
        return {",", "."};
    return {};
}

// The digits of |value| rounded half away from zero to `decimals` places: whole part, fraction.
std::pair<std::string, std::string> RoundedDigits(double value, int decimals) {
    // Extra places written beyond the wanted ones, so that the digit that decides the rounding
    // comes from the stored binary value. 1.005 is stored as 1.00499999..., so two decimals give
    // "1.00".
    static constexpr int kGuard = 25;
    // The largest double has 309 whole digits; with the point, 99 decimals and the 25 guard places
    // that makes 434 characters.
    char buffer[400 + 64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, decimals + kGuard);
    if (error != std::errc()) throw std::out_of_range("the number is too large to write out");
    std::string digits(buffer, end);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    // There is a point to find because at least the guard places are written after it.
    std::string fraction = digits.substr(point + 1);
    const bool up = fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals));
    if (up) {
        // Whole part and fraction are joined so that a carry can run across the point. 9.96 to one
        // decimal leaves "99", which turns to "00" and gets a "1" in front, and the split below
        // makes "10" and "0" of it.
        std::string all = whole + fraction;
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0 && all[static_cast<size_t>(i)] == '9'; --i) all[static_cast<size_t>(i)] = '0';
        if (i < 0) all.insert(all.begin(), '1');
        else ++all[static_cast<size_t>(i)];
        // Split by the length of the fraction, counted from the right, since the carry may have
        // made the whole part one digit longer.
        whole = all.substr(0, all.size() - fraction.size());
        fraction = all.substr(whole.size());
    }
    return {whole, fraction};
}

std::string Grouped(const std::string& whole, std::string_view group) {
    std::string out;
    for (size_t i = 0; i < whole.size(); ++i) {
        // The separator goes where a multiple of three digits is left: "1234567" gets one before
        // "2" and one before "5".
        if (i > 0 && (whole.size() - i) % 3 == 0) out += group;
        out += whole[i];
    }
    return out;
}

// The common form of the formats: the text around the number, the fewest whole digits, and the
// range of decimals within which trailing zeros are dropped.
struct Pattern {
    std::string prefix, suffix;
    int minWhole = 0;
    int minDecimals = 0, maxDecimals = 0;
    bool grouping = false;
};

// Splits a custom format into the text before the first placeholder, the text after the last one,
// and the placeholders between. "#,##0.00" gives one whole digit at least, exactly two decimals
// and grouping.
Pattern ParsePattern(std::string_view format) {
    Pattern p;
    const size_t first = format.find_first_of("0#.,");
    if (first == std::string_view::npos) {
        p.prefix = format;
        return p;
    }
    size_t last = format.find_last_of("0#.,");
    p.prefix = format.substr(0, first);
    p.suffix = format.substr(last + 1);
    const std::string_view body = format.substr(first, last - first + 1);
    const size_t point = body.find('.');
    const std::string_view whole = body.substr(0, point);
    p.minWhole = static_cast<int>(std::count(whole.begin(), whole.end(), '0'));
    const size_t firstDigit = whole.find_first_of("0#"), lastDigit = whole.find_last_of("0#");
    // A comma counts only between two digit placeholders; without a comma, find returns npos,
    // which is not below lastDigit.
    p.grouping = firstDigit != std::string_view::npos && whole.find(',', firstDigit) < lastDigit;
    if (point != std::string_view::npos) {
        for (char c : body.substr(point + 1)) {
            // A '0' also makes the places before it obligatory, so "0.#0" has two fixed decimals,
            // while "0.#" has none fixed and one at most.
            if (c == '0') p.minDecimals = ++p.maxDecimals;
            else if (c == '#') ++p.maxDecimals;
        }
    }
    return p;
}

}  // namespace

std::string FormatNumber(double value, std::string_view format, std::string_view culture) {
    // Neither format nor culture plays a part here, and RoundedDigits needs a finite value to find
    // its point.
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    const Separators sep = CultureSeparators(culture);
    Pattern p;
    const char kind = format.empty() ? 'G' : static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    const std::string_view precision = format.size() > 1 ? format.substr(1) : std::string_view();
    // 'F' or 'N' in either case, followed by digits alone or by nothing; with other text after it
    // the format is read as a custom pattern.
    const bool standard = (kind == 'F' || kind == 'N') &&
                          std::all_of(precision.begin(), precision.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (standard) {
        // Stands when the format gives no precision, so "F" writes two decimals.
        int decimals = 2;
        if (!precision.empty()) std::from_chars(precision.data(), precision.data() + precision.size(), decimals);
        // Keeps the digits within the buffer of RoundedDigits.
        decimals = std::min(decimals, 99);
        p.minWhole = 1;
        p.minDecimals = p.maxDecimals = decimals;
        p.grouping = kind == 'N';
    } else if (format.empty() || format == "G" || format == "g") {
        std::string text = ShortestNumber(value);
        if (auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, sep.decimal);
        return text;
    } else {
        p = ParsePattern(format);
    }
    auto [whole, fraction] = RoundedDigits(value, p.maxDecimals);
    while (static_cast<int>(fraction.size()) > p.minDecimals && fraction.back() == '0') fraction.pop_back();
    // Leading zeros are removed first and put back only up to minWhole, so 0.5 is ".5" with "#.#"
    // but "0.5" with "0.#".
    size_t lead = whole.find_first_not_of('0');
    whole = lead == std::string::npos ? std::string() : whole.substr(lead);
    if (static_cast<int>(whole.size()) < p.minWhole) whole.insert(0, static_cast<size_t>(p.minWhole) - whole.size(), '0');
    // Judged after rounding, so that -0.04 with "0.#" gives "0" and not "-0".
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = p.prefix;
    if (value < 0 && !zero) out += '-';
    out += p.grouping ? Grouped(whole, sep.group) : whole;
    if (!fraction.empty()) out.append(sep.decimal).append(fraction);
    return out + p.suffix;
}

// Takes the shortest digits and the exponent from the scientific form and places the point itself.
// Exponents from -4 to 14 are written out in full, others with "E", a sign and at least two
// exponent digits.
std::string ShortestNumber(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero too, which is written without its sign.
    if (value == 0) return "0";
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, end);  // "-1.2345e+06"
    const size_t e = sci.find('e');
    const int exponent = std::stoi(sci.substr(e + 1));
    std::string mantissa = sci.substr(0, e);
    const bool negative = mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        const int magnitude = std::abs(exponent);
        out += std::string("E") + (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
        return out;
    }
    // 0.05 has the digit "5" and the exponent -2, so one zero follows the point.
    if (exponent < 0) return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    const size_t wholeDigits = static_cast<size_t>(exponent) + 1;
    // 1.2345e+06 has five digits for seven whole places, so two zeros are added: "1234500".
    if (digits.size() <= wholeDigits) return out + digits + std::string(wholeDigits - digits.size(), '0');
    return out + digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
}

}  // namespace Norra::Toolbox::Extensions
