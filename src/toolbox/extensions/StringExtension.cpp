/*
 * Makes random texts of three kinds: encoded secure bytes, plain letters and digits, and filler
 * sentences. Only RandomCryptoString draws from the secure source; the other two use the engine's
 * ordinary generator.
 */
#include "toolbox/extensions/StringExtension.h"

#include <stdexcept>

#include "platform/crypto/Base64.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Random.h"

namespace Norra::Toolbox::Extensions {

std::string StringExtension::RandomCryptoString(int length) {
    // Checked before the cast below, which would turn a negative length into a huge one.
    if (length < 0) throw std::invalid_argument("RandomCryptoString needs a length of at least 0");
    // A Base64 character carries 6 bits and the 7 rounds up to whole bytes. A length of 8 takes 6
    // bytes and gives 8 characters; 3 takes 3 bytes and gives 4.
    return crypto::Base64Encode(crypto::RandomBytes((6 * static_cast<size_t>(length) + 7) / 8));
}

std::string StringExtension::RandomString(int length) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    // A length of 0 or below skips the loop and gives an empty text.
    for (int i = 0; i < length; ++i)
        out += kAlphabet[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kAlphabet.size())))];
    return out;
}

std::string StringExtension::LoremIpsum(int minWords, int maxWords, int minSentences, int maxSentences, int numLines) {
    static constexpr std::string_view kWords[] = {"lorem", "ipsum",   "dolor",  "sit",    "amet",     "consectetuer", "adipiscing",
                                                  "elit",  "sed",     "diam",   "nonummy", "nibh",    "euismod",      "tincidunt",
                                                  "ut",    "laoreet", "dolore", "magna",  "aliquam", "erat"};
    // Both counts are drawn once, before the loops, so the lines share them and only the words
    // differ.
    const int sentences = engine::Random::Range(minSentences, maxSentences);
    const int words = engine::Random::Range(minWords, maxWords);
    std::string out;
    for (int line = 0; line < numLines; ++line) {
        for (int s = 0; s < sentences; ++s) {
            for (int w = 0; w < words; ++w) {
                if (w > 0) out += ' ';
                out += kWords[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(std::size(kWords))))];
            }
            out += ". ";
        }
        // Line breaks stand between lines, with none after the last.
        if (line + 1 < numLines) out += '\n';
    }
    return out;
}

}  // namespace Norra::Toolbox::Extensions
