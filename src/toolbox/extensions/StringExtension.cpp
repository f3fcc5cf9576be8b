#include "toolbox/extensions/StringExtension.h"

#include <stdexcept>

#include "platform/crypto/Base64.h"
#include "platform/crypto/SecureRandom.h"

namespace Norra::Toolbox::Extensions {

std::string StringExtension::RandomCryptoString(int length) {
    if (length < 0) throw std::invalid_argument("RandomCryptoString needs a length of at least 0");
    return crypto::Base64Encode(crypto::RandomBytes((6 * static_cast<size_t>(length) + 7) / 8));
}

}  // namespace Norra::Toolbox::Extensions
