/*
 * Turns hexadecimal text into colours, and counts of seconds into short time texts. The clock-like
 * formats pad their parts to two digits and treat negative input as zero, while the compact ones
 * leave out parts that are zero.
 */
#include "toolbox/extensions/Converter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "toolbox/extensions/NumberFormat.h"

namespace Norra::Toolbox::Extensions {

namespace {

// Pads but never cuts: 7 gives "07" and 125 gives "125". The buffer has room for the longest value
// with its sign.
std::string Two(long long n) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", n);
    return buffer;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// After an erase the search goes on at the same position, where the rest of the text has moved up.
// `part` must not be empty, or the loop would not end.
std::string Without(std::string text, std::string_view part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

}  // namespace

engine::Color Converter::HexToColor(std::string_view hex) {
    const std::string digits = Without(Without(std::string(hex), "0x"), "#");
    auto pair = [&](size_t at) {
        int hi = HexDigit(digits[at]), lo = HexDigit(digits[at + 1]);
        if (hi < 0 || lo < 0) throw std::invalid_argument("'" + std::string(hex) + "' is not a hexadecimal colour");
        return static_cast<float>(hi * 16 + lo) / 255.0f;
    };
    // Has to come before the first call of `pair`, which indexes the digits without a check of its
    // own.
    if (digits.size() != 6 && digits.size() != 8) throw std::invalid_argument("'" + std::string(hex) + "' is not a hexadecimal colour");
    // "#FF8000" gives 1, 128/255 and 0, with alpha 1 as there is no fourth pair.
    return {pair(0), pair(2), pair(4), digits.size() == 8 ? pair(6) : 1.0f};
}

// 3725 gives "01:02:05", or "01h 02m 05s" with suffixes; 59 gives just "59". Hours are not wrapped
// into days.
std::string Converter::SecondToFormattedDate(long long totalSecond, bool withSuffix) {
    const long long s = std::max(0LL, totalSecond);
    const std::string hourSep = withSuffix ? "h " : ":", minuteSep = withSuffix ? "m " : ":", end = withSuffix ? "s" : "";
    const std::string mmss = Two(s / 60 % 60) + minuteSep + Two(s % 60) + end;
    if (s >= 3600) return Two(s / 3600) + hourSep + mmss;
    if (s >= 60) return mmss;
    return Two(s) + end;
}

// Shows the two largest units and cuts off the rest: 90061 gives "01d 01h " with suffixes,
// including the final space, and "01:01" without.
std::string Converter::SecondToDualFormattedDate(long long totalSecond, bool withSuffix) {
    const long long s = std::max(0LL, totalSecond);
    if (s >= 86400) return Two(s / 86400) + (withSuffix ? "d " : ":") + Two(s / 3600 % 24) + (withSuffix ? "h " : "");
    if (s >= 3600) return Two(s / 3600) + (withSuffix ? "h " : ":") + Two(s / 60 % 60) + (withSuffix ? "m " : "");
    return Two(s / 60) + (withSuffix ? "m " : ":") + Two(s % 60) + (withSuffix ? "s" : "");
}

// Clamped before the cast, because converting a double outside the range of int is undefined.
int Converter::GetTotalHour(double time) { return static_cast<int>(std::clamp(time / 3600, 0.0, 2147483647.0)); }

std::string Converter::SecondToFormattedHour(double time) { return ShortestNumber(time / 3600) + "h"; }

std::string Converter::SecondToFormattedMinutes(double time) { return ShortestNumber(time / 60) + "m"; }

// Seconds are dropped, so 3660 gives "1h1m" and anything below a minute an empty text.
std::string Converter::SecondToFormattedHourMin(long long time) {
    const long long h = time / 3600, m = time % 3600 / 60;
    return (h > 0 ? std::to_string(h) + "h" : "") + (m > 0 ? std::to_string(m) + "m" : "");
}

std::string Converter::ConvertSecondsToFormattedTime(double seconds) {
    // The clamp keeps the value within long long. In the default rounding mode halves go to the
    // even number, so 2.5 becomes 2.
    const auto total = static_cast<long long>(std::nearbyint(std::clamp(seconds, 0.0, 9.0e18)));
    const long long h = total / 3600, m = total % 3600 / 60, s = total % 60;
    // 3605 gives "1h 5s", 3600 gives "1h " with its space, and 0 gives an empty text.
    return (h > 0 ? std::to_string(h) + "h " : "") + (m > 0 ? std::to_string(m) + "m " : "") + (s > 0 ? std::to_string(s) + "s" : "");
}

}  // namespace Norra::Toolbox::Extensions
