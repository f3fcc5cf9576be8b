#pragma once
// An app-analytics event parameter: a name with a text, 64-bit integer or double value.

#include <cstdint>
#include <string>
#include <variant>

namespace analytics {

struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;

    static Parameter Text(std::string n, std::string v) { return {std::move(n), std::move(v)}; }
    static Parameter Long(std::string n, std::int64_t v) { return {std::move(n), v}; }
    static Parameter Double(std::string n, double v) { return {std::move(n), v}; }
    friend bool operator==(const Parameter&, const Parameter&) = default;
};

}  // namespace analytics
