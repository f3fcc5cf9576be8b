/*
 * Builds and reads an intent's target and its string extras, a list searched from the front.
 */
#include "platform/services/AndroidBridge.h"

namespace services {

Intent& Intent::PutExtra(const std::string& key, const std::string& value) {
    // Replacing in place keeps the key's first position: a, b, then a again still lists a first.
    for (auto& [k, v] : extras)
        if (k == key) {
            v = value;
            return *this;
        }
    extras.emplace_back(key, value);
    return *this;
}

Intent& Intent::SetClassName(const std::string& package, const std::string& cls) {
    packageName = package;
    className = cls;
    return *this;
}

std::optional<std::string> Intent::GetStringExtra(const std::string& key) const {
    for (const auto& [k, v] : extras)
        if (k == key) return v;
    return std::nullopt;
}

}  // namespace services
