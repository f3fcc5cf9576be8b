#pragma once
// The report endpoint's work: the body is Base64 of the AES-CBC (PKCS#7) encrypted JSON of a
// report; it is decrypted with the report key and vector of the settings profile and read as a
// report record. Whatever arrives is kept, as accepted or as rejected with the reason.

#include <string>
#include <string_view>

#include "Store.h"
#include "platform/crypto/Bytes.h"
#include "platform/json/Record.h"

namespace services {

// The report record as the game writes it.
struct PostRequestBody {
    std::string eventValidationId, userKeyId, deviceKeyId, offerKeyId, eventType;
    float eventValue = 0;
    double revenue = 0;
    std::string extraValue, country, adSource, adType, adUnitId, currency, platform, eventSource;
    bool isTest = false, isVpn = false, isCheat = false;
    CHROMA_RECORD(PostRequestBody, eventValidationId, userKeyId, deviceKeyId, offerKeyId, eventType, eventValue, revenue,
                  extraValue, country, adSource, adType, adUnitId, currency, platform, eventSource, isTest, isVpn,
                  isCheat)
};

struct ReportCipher {
    crypto::Bytes key;  // 16 or 32 bytes: the UTF-8 bytes of the key text
    crypto::Bytes iv;   // 16 bytes from 32 hex digits

    // From "/report/key" and "/report/vector" of the loaded profile; throws std::runtime_error
    // naming the setting that is missing or malformed.
    static ReportCipher FromSettings();
};

// Decrypts and reads one report body; the row says accepted, or rejected and why.
ReportRow ReadReport(std::string_view body, const ReportCipher& cipher);

}  // namespace services
