#pragma once
// Conversion helpers of the kit: colours from hexadecimal text and durations as text.
// FirstCharToUpper is the one of StringExtensions.
//
// Duration fields: "hh", "mm", "ss" are two-digit hours (0-23), minutes and seconds of the
// duration, "dd" its days. A negative duration is taken as 0.

#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "toolbox/extensions/StringExtensions.h"

namespace Norra::Toolbox::Extensions {

class Converter {
public:
    static constexpr auto FirstCharToUpper = &StringExtensions::FirstCharToUpper;

    // "#RRGGBB", "0xRRGGBB" or with "AA" after them; each pair over 255, alpha 1 without one.
    // Text that is not six or eight hexadecimal digits throws std::invalid_argument.
    static engine::Color HexToColor(std::string_view hex);

    // At least an hour: hours, "h " or ":", mm, "m " or ":", ss, then "s" or nothing (the first
    // forms `withSuffix`); at least a minute: mm, ss so; else ss. A day or more writes all its
    // hours ("25h 00m 00s").
    static std::string SecondToFormattedDate(long long totalSecond, bool withSuffix);
    // The two largest fields: "dd" "d "/":" "hh" "h "/"", or "hh" "h "/":" "mm" "m "/"", or "mm"
    // "m "/":" "ss" "s"/"" (3725 gives "01h 02m " or "01:02").
    static std::string SecondToDualFormattedDate(long long totalSecond, bool withSuffix);
    // Whole hours, truncated.
    static int GetTotalHour(double time);
    // The total hours (minutes) as a plain number and "h" ("m"): 5400 gives "1.5h" ("90m").
    static std::string SecondToFormattedHour(double time);
    static std::string SecondToFormattedMinutes(double time);
    // Whole hours and "h" when above zero, then the remaining minutes and "m" when above zero.
    static std::string SecondToFormattedHourMin(long long time);
    // Seconds rounded (halves to even), then "<h>h " "<m>m " "<s>s", each only when above zero.
    static std::string ConvertSecondsToFormattedTime(double seconds);
};

}  // namespace Norra::Toolbox::Extensions

namespace zub::toolbox::Extension {
using Converter = Norra::Toolbox::Extensions::Converter;
}  // namespace zub::toolbox::Extension
