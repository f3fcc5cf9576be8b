#pragma once
// Text helpers of the toolbox.

#include <cstdint>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace Norra::Toolbox::Extensions {

class StringExtensions {
public:
    // MD5 of the ASCII bytes of `input` (see ToByteArray), as 32 upper-case hexadecimal digits.
    static std::string CreateMD5(std::string_view input);
    // One byte per character of the UTF-8 text; characters above 127 (and bytes that are not
    // UTF-8) become '?'.
    static std::vector<std::uint8_t> ToByteArray(std::string_view str);
    // The first character upper-cased and the rest lower-cased by the rules of `culture`
    // ("en-US", "tr-TR"). Throws std::invalid_argument for an empty input.
    static std::string FirstCharToUpper(std::string_view input, std::string_view culture);
    // Lower case by the culture-independent rules.
    static std::string ToLowerInvariant(std::string_view input);
    // Upper case by the rules of `culture`.
    static std::string ToUpperByCulture(std::string_view s, std::string_view culture);
    // A space before every capital A-Z that does not follow "_", then the first character
    // dropped: "HelloWorld" gives "Hello World" (and "helloWorld" gives "ello World").
    static std::string AddSpaceToSentence(std::string_view s);
    // `value` split at `separator`, each piece a 32-bit whole number (blanks around it and a sign
    // allowed). A piece that is no such number throws std::invalid_argument (std::out_of_range
    // when it is too large); "" is one empty piece, so it throws too.
    static std::vector<int> ConvertToIntList(std::string_view value, char separator);
    // The same, parsed piece by piece as it is walked; `value` must outlive the sequence.
    class IntPieces {
    public:
        class iterator {
        public:
            iterator(std::string_view rest, char separator, bool done) : rest_(rest), separator_(separator), done_(done) {}
            int operator*() const { return ParseInt32(rest_.substr(0, rest_.find(separator_))); }
            iterator& operator++() {
                const size_t at = rest_.find(separator_);
                if (at == std::string_view::npos) done_ = true;
                else rest_.remove_prefix(at + 1);
                return *this;
            }
            bool operator!=(const iterator& other) const { return done_ != other.done_; }

        private:
            std::string_view rest_;
            char separator_;
            bool done_;
        };
        IntPieces(std::string_view value, char separator) : value_(value), separator_(separator) {}
        iterator begin() const { return {value_, separator_, false}; }
        iterator end() const { return {{}, separator_, true}; }

    private:
        std::string_view value_;
        char separator_;
    };
    static IntPieces GetAsIEnumerable(std::string_view value, char separator) { return {value, separator}; }
    // Each piece of `input` split at `c` with FirstCharToUpper(piece, "en-US") and one space
    // after it: "hello_world" gives "Hello World " (an empty piece gives only its space).
    static std::string SplitByChar(std::string_view input, char c);
    // One piece of ConvertToIntList.
    static int ParseInt32(std::string_view piece);
};

}  // namespace Norra::Toolbox::Extensions
