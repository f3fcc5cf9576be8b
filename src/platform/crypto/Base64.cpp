#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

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
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsAlphabet(text[i]))
            throw Base64Error("The input is not a valid Base-64 string: unexpected character at " + std::to_string(i));
    return padding;
}
}  // namespace

std::string Base64Encode(ByteView data) {
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    if (data.empty()) return out;
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

Bytes Base64Decode(std::string_view text) {
    std::string compact(text);
    std::erase_if(compact, IsSpace);
    size_t padding = CheckedPadding(compact);
    Bytes out(compact.size() / 4 * 3);
    if (compact.empty()) return out;
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                            static_cast<int>(compact.size()));
    if (n < 0) throw Base64Error("The input is not a valid Base-64 string");
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

}  // namespace crypto
