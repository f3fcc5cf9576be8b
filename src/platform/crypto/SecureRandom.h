#pragma once
// Bytes from the operating system's cryptographic random source.

#include <span>

#include "platform/crypto/Bytes.h"

namespace crypto {

void FillRandom(std::span<std::uint8_t> out);
Bytes RandomBytes(size_t count);

}  // namespace crypto
