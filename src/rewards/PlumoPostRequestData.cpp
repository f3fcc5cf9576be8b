/*
 * Checks a report endpoint before it may replace the saved one. EndpointProblem tests the scheme,
 * then the host, then the profile's loopback limit, and returns the reason for the first test that
 * fails. SetConfig logs that reason and keeps the old endpoint, or stores and saves the new one
 * when there is none.
 */
#include "rewards/PlumoPostRequestData.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/Config.h"
#include "platform/engine/Log.h"

namespace rewards {

namespace {
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// The host of an https:// address: "[::1]" gives "::1"; user info and port are cut.
std::string HostOf(const std::string& uri) {
    // Relies on the caller having checked the prefix, whose eight characters are cut in whatever
    // case they were written.
    std::string rest = uri.substr(std::string_view("https://").size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    if (rest.starts_with("[")) return rest.substr(1, rest.find(']') - 1);
    return rest.substr(0, rest.find(':'));
}

bool IsLoopbackHost(const std::string& host) {
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "localhost";
}
}  // namespace

std::optional<std::string> PlumoPostRequestData::EndpointProblem(const std::string& uri) {
    if (!StartsWithNoCase(uri, "https://")) return "only https:// addresses are taken";
    if (HostOf(uri).empty()) return "it names no host";
    if (engine::Config::Get<bool>("/internet/loopbackOnly", false) && !IsLoopbackHost(HostOf(uri)))
        return "this profile reaches loopback addresses only";
    return std::nullopt;
}

bool PlumoPostRequestData::SetConfig(const PlumoPostRequestConfig& config) {
    if (auto problem = EndpointProblem(config.uri)) {
        // Only the logged text is shortened to 200 characters.
        std::string shown = config.uri.substr(0, 200);
        if (config.uri.size() > 200) shown += "...";
        engine::Log::Error("[PlumoPostRequestData] Refused the report endpoint \"" + shown + "\": " + *problem +
                           "; keeping " + Uri());
        return false;
    }
    SavedData().config = config;
    SaveManual();
    return true;
}

}  // namespace rewards
