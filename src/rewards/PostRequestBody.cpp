/*
 * Gives event types their report names and parses geolocation replies; a value outside the enum
 * also becomes "not_set".
 */
#include "rewards/PostRequestBody.h"

namespace rewards {

std::string EventTypeName(EventType type) {
    switch (type) {
        case EventType::ad: return "ad";
        case EventType::iap: return "iap";
        case EventType::level: return "level";
        case EventType::not_set: break;
    }
    return "not_set";
}

IpApiData IpApiData::CreateFromJSON(std::string_view json) { return records::FromJson<IpApiData>(json); }

}  // namespace rewards
