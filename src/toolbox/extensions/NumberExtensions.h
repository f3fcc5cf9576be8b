#pragma once
// Large numbers as short texts ("1.5K", "2.5M", "1aa") and digits with group separators.

#include <string>
#include <string_view>

namespace Norra::Toolbox::Extensions {

class NumberExtensions {
public:
    // Below `cap`: the number with no decimals ("F0"). Otherwise the number divided by 1000 as
    // often as it stays at least 1000, written with `format`, and the suffix of that many
    // divisions: "", "K", "M", "B", "T", then "aa" to "az" and "ba" to "bq". Numbers of 1000 to
    // the power 48 and above are outside the table: std::out_of_range.
    static std::string NumberTextFormatter(double number, double cap = 1000, std::string_view culture = "en-US",
                                           std::string_view format = "0.#");
    // `number`'s digits with `separate` between groups of three from the right; a minus sign is
    // not a digit: -123456 with "," gives -123,456.
    static std::string ToStringWithSeparate(long long number, std::string_view separate);

    // The suffix of `divisions` divisions by 1000 ("" for 0).
    static std::string_view Suffix(int divisions);
    static constexpr int SuffixCount = 48;
};

}  // namespace Norra::Toolbox::Extensions

namespace zub::toolbox::Extension {
using NumberExtensions = Norra::Toolbox::Extensions::NumberExtensions;
}  // namespace zub::toolbox::Extension

// The second formatter of the kit, outside the toolbox's namespaces.
class NumberExtensions {
public:
    // As NumberTextFormatter with cap 1000, `format` also below 1000, and its own suffixes: "",
    // "K", "M", "B", "T", then "a" and the letter of the division count from 5 to 25 ("af" for
    // 1000 to the power 5), and none from 26 divisions on.
    static std::string NumberTextFormatterV2(double number, std::string_view culture = "en-US",
                                             std::string_view format = "0.#");
};
