#pragma once
// A reward report as the backend reads it: one compact JSON object with these 18 members in
// this order, encrypted by PlumoCryptor.

#include <string>

#include "platform/json/Record.h"

namespace rewards {

enum class EventType { not_set = 0, ad = 1, iap = 2, level = 3 };

// "not_set", "ad", "iap" or "level".
std::string EventTypeName(EventType type);

struct PostRequestBody {
    std::string eventValidationId;
    std::string userKeyId;
    std::string deviceKeyId;
    std::string offerKeyId;
    std::string eventType;
    float eventValue = 0;
    double revenue = 0;
    std::string extraValue;
    std::string country;
    std::string adSource;
    std::string adType;
    std::string adUnitId;
    std::string currency;
    std::string platform = "Android";
    std::string eventSource = "plumo";
    bool isTest = false;
    bool isVpn = false;
    bool isCheat = false;
    CHROMA_RECORD(PostRequestBody, eventValidationId, userKeyId, deviceKeyId, offerKeyId, eventType, eventValue, revenue,
                  extraValue, country, adSource, adType, adUnitId, currency, platform, eventSource, isTest, isVpn, isCheat)
};

// The IP-geolocation reply; only country_code is used.
struct IpApiData {
    std::string country_name;
    std::string country_code;
    CHROMA_RECORD(IpApiData, country_name, country_code)

    // Throws records::JsonError when the text is not JSON of this form.
    static IpApiData CreateFromJSON(std::string_view json);
};

}  // namespace rewards
