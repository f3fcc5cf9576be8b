#pragma once
// The one way chroma-services reads JSON from outside (request bodies, dashboard edits, seed
// files): a size and a nesting limit checked before anything is built, in time linear in the text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace services {

using Json = nlohmann::ordered_json;  // the same type as records::Json

struct JsonLimits {
    std::size_t maxBytes = 1 << 20;
    int maxDepth = 32;
};

// The parsed value, or nothing with `error` saying why (too large, too deep, not JSON).
std::optional<Json> ParseGuarded(std::string_view text, const JsonLimits& limits = {}, std::string* error = nullptr);

}  // namespace services
