/*
 * Turns one encrypted report body into a row that holds either the decrypted report or the raw
 * body with a reason. FromSettings prepares the key and vector and throws on malformed settings,
 * while ReadReport turns bad Base64, failed decryption and unsuitable JSON into rejected rows.
 */
#include "ReportIntake.h"

#include <stdexcept>

#include "Hex.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/engine/Config.h"
#include "platform/json/Json.h"

namespace services {

using records::Json;

ReportCipher ReportCipher::FromSettings() {
    std::string key = engine::Config::GetString("/report/key");
    std::string vector = engine::Config::GetString("/report/vector");
    // The key text is used byte for byte, whereas the vector is decoded from hex, so 32 digits
    // give its 16 bytes.
    if (key.size() != 16 && key.size() != 32)
        throw std::runtime_error("the setting /report/key must be a text of 16 or 32 bytes");
    auto iv = HexDecode(vector);
    if (!iv || iv->size() != 16) throw std::runtime_error("the setting /report/vector must be 32 hexadecimal digits");
    ReportCipher cipher;
    auto keyBytes = crypto::AsBytes(key), ivBytes = crypto::AsBytes(*iv);
    cipher.key.assign(keyBytes.begin(), keyBytes.end());
    cipher.iv.assign(ivBytes.begin(), ivBytes.end());
    return cipher;
}

ReportRow ReadReport(std::string_view body, const ReportCipher& cipher) {
    ReportRow row;
    row.receivedMs = NowMs();
    // Stored before any check, so each rejection below returns the body as it came.
    row.body = std::string(body);
    std::string plain;
    try {
        plain = crypto::AsText(crypto::AesCbcDecrypt(cipher.key, cipher.iv, crypto::Base64Decode(body)));
    } catch (const crypto::Base64Error&) {
        row.reason = "the body is not Base64";
        return row;
    } catch (const crypto::CryptoError&) {
        row.reason = "the body does not decrypt with the report key";
        return row;
    }
    std::string error;
    auto json = records::TryParseJson(plain, &error, {64 * 1024, 8});
    // Decryption can succeed on bytes that are no report, so the form is tested separately: `[1]`
    // parses but is still rejected.
    if (!json || !json->is_object()) {
        row.reason = json ? "the decrypted text is not a JSON object" : "the decrypted text is " + error;
        return row;
    }
    PostRequestBody report;
    try {
        records::FromJsonValueOverwrite(*json, report);
    } catch (const records::JsonError& e) {
        row.reason = std::string("the report does not fit its record: ") + e.what();
        return row;
    }
    // Invalid UTF-8 is replaced here, since a strict dump would throw. Fields not copied below,
    // such as the currency, stay available only in this text.
    row.plain = json->dump(-1, ' ', false, Json::error_handler_t::replace);
    row.accepted = true;
    row.body.clear();  // the decrypted text holds it all
    row.eventValidationId = report.eventValidationId;
    row.userKeyId = report.userKeyId;
    row.deviceKeyId = report.deviceKeyId;
    row.eventType = report.eventType;
    row.country = report.country;
    row.eventValue = report.eventValue;
    row.revenue = report.revenue;
    row.isVpn = report.isVpn;
    row.isCheat = report.isCheat;
    return row;
}

}  // namespace services
