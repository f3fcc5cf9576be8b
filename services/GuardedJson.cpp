#include "GuardedJson.h"

#include "platform/json/Json.h"

namespace services {

std::optional<Json> ParseGuarded(std::string_view text, const JsonLimits& limits, std::string* error) {
    if (text.size() > limits.maxBytes) {
        if (error)
            *error = "JSON text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                     std::to_string(limits.maxBytes);
        return std::nullopt;
    }
    // The game's parse: linear in the text whatever its shape, depth refused as it is met.
    return records::TryParseJson(text, error, {.maxBytes = limits.maxBytes, .maxDepth = limits.maxDepth});
}

}  // namespace services
