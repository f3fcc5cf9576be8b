#pragma once
// The kit's second text helper class; ToByteArray is the one of StringExtensions.

#include <string>

#include "toolbox/extensions/StringExtensions.h"

namespace Norra::Toolbox::Extensions {

class StringExtension {
public:
    static constexpr auto ToByteArray = &StringExtensions::ToByteArray;
    // ⌊(6 × length + 7) / 8⌋ bytes from the secure random source, as standard Base64
    // (3 gives 4 characters, 6 gives 8).
    static std::string RandomCryptoString(int length);
    // `length` characters drawn uniformly from A-Z and 0-9 (the ordinary random generator).
    static std::string RandomString(int length);

private:
    // Placeholder text of `numLines` lines, each of the same random number of sentences of the
    // same random number of words from a Latin list, each sentence ending in ". ".
    static std::string LoremIpsum(int minWords, int maxWords, int minSentences, int maxSentences, int numLines);
};

}  // namespace Norra::Toolbox::Extensions

namespace zub::toolbox::Extension {
using StringExtension = Norra::Toolbox::Extensions::StringExtension;
}  // namespace zub::toolbox::Extension
