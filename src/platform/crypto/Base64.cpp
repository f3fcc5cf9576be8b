/*
 * Turns bytes into Base64 text and back through nettle's codec. Decoding strips white space from a
 * copy, checks that copy's length, alphabet and padding, and only then hands it to nettle.
 * Positions in the error messages therefore count in the stripped copy, not in the caller's text.
 */
#include "platform/crypto/Base64.h"

#include <nettle/base64.h>

#include <algorithm>

namespace crypto {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Checks the alphabet and the padding; returns the number of "=" at the end.
size_t CheckedPadding(std::string_view text) {
    if (text.size() % 4 != 0) throw Base64Error("The input is not a valid Base-64 string: its length is not a multiple of 4");
    size_t padding = 0;
    // The length check has run, so text that is not empty has at least four characters and the
    // second-last one exists. "QQ==" gives 2 and "QUI=" gives 1; in "Q===" the first "=" is left
    // to the loop below, which refuses it.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsAlphabet(text[i]))
            throw Base64Error("The input is not a valid Base-64 string: unexpected character at " + std::to_string(i));
    return padding;
}
}  // namespace

std::string Base64Encode(ByteView data) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(data.size()), '\0');
    if (!data.empty()) base64_encode_raw(out.data(), data.size(), data.data());
    return out;
}

Bytes Base64Decode(std::string_view text) {
    std::string compact(text);
    std::erase_if(compact, IsSpace);
    CheckedPadding(compact);
    // An upper bound: four characters reserve 3 bytes, though "QQ==" fills only one. The resize at
    // the end cuts the buffer to the count nettle reports.
    Bytes out(BASE64_DECODE_LENGTH(compact.size()));
    if (compact.empty()) return out;
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    size_t n = out.size();
    if (!base64_decode_update(&ctx, &n, out.data(), compact.size(), compact.data()) || !base64_decode_final(&ctx))
        throw Base64Error("The input is not a valid Base-64 string");
    out.resize(n);
    return out;
}

}  // namespace crypto
