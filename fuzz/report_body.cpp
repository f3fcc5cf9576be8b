// A report body as chroma-services' report endpoint receives it: as it came, and (to reach the
// reading of the report) encrypted first.
#include "FuzzSupport.h"
#include "ReportIntake.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    static const services::ReportCipher cipher = services::ReportCipher::FromSettings();
    const auto text = fuzzing::Text(data, size);
    (void)services::ReadReport(text, cipher);
    const std::string encrypted = crypto::Base64Encode(crypto::AesCbcEncrypt(cipher.key, cipher.iv, crypto::AsBytes(text)));
    (void)services::ReadReport(encrypted, cipher);
    return 0;
}
