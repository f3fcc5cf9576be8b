#pragma once
// Numbers as text by a format and a culture, in the forms the kit's formatters use:
//   "F2", "F0"  fixed decimals;  "N0", "N2"  the same with group separators;
//   "0.#", "#,##0.00", "0"  custom: '0' a digit always written, '#' one written when it counts,
//                            ',' between digits groups the thousands, '.' the decimal point.
// Halves round away from zero. The culture gives the decimal and group separators ("en-US",
// "de-DE", "fr-FR", ...; an unknown one, or "", the culture-independent "." and ",").

#include <string>
#include <string_view>

namespace Norra::Toolbox::Extensions {

std::string FormatNumber(double value, std::string_view format, std::string_view culture);
// The shortest text that reads back as `value`, written as the phone's runtime writes a double
// by default: "1.5", "0.2777777777777778", "1E+15", "1E-05".
std::string ShortestNumber(double value);

}  // namespace Norra::Toolbox::Extensions
