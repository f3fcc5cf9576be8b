#pragma once
// The JSON value type and the one parse for JSON text that comes from outside the program:
// saved files, preferences, settings profiles, remote documents, replies and resource files.
//
// ParseJson refuses a text longer than a size limit and values nested deeper than a depth limit
// before anything is built from them, so that no text can exhaust the stack or the memory of a
// later copy, dump or destruction. Every such text goes through it; nothing calls Json::parse.
// Its time is linear in the length of the text, whatever its shape.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace records {

using Json = nlohmann::ordered_json;

// Text that is not JSON, or JSON that does not fit the record. The place is the path of the
// value that did not fit ("list[2]"), empty for the whole text.
class JsonError : public std::runtime_error {
public:
    JsonError(std::string place, const std::string& reason)
        : std::runtime_error(place.empty() ? reason : place + ": " + reason), place_(std::move(place)), reason_(reason) {}
    const std::string& Place() const { return place_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string place_;
    std::string reason_;
};

struct ParseLimits {
    // Far beyond any record, document or settings profile of the program.
    static constexpr std::size_t kMaxBytes = 4u << 20;
    static constexpr int kMaxDepth = 256;

    std::size_t maxBytes = kMaxBytes;
    // Levels of arrays and objects, the outermost one counting as 1.
    int maxDepth = kMaxDepth;
};

// The value of `text`; throws JsonError ("not valid JSON (...)", "nested deeper than 256
// levels", "longer than 4194304 bytes").
Json ParseJson(std::string_view text, const ParseLimits& limits = {});
// The same without throwing: nothing on failure, and the reason in `error` when given.
std::optional<Json> TryParseJson(std::string_view text, std::string* error = nullptr, const ParseLimits& limits = {});

// An object of `members` in their order, built in time linear in their number; a repeated key
// keeps its first place and its last value, as in a parsed text. (Json's operator[] finds a key by
// walking the members, so filling a large object through it takes quadratic time.)
Json ObjectOf(std::vector<std::pair<std::string, Json>> members);

// A short text of a value for messages: scalars as JSON (long texts cut), arrays and objects by
// their size only, so that a huge or deep value is never written out whole.
std::string Describe(const Json& value);

}  // namespace records
