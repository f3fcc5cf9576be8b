#pragma once
// Name resolution (getaddrinfo). Blocks: call it off the main thread.

#include <string>
#include <vector>

namespace net {

enum class ResolveStatus {
    Ok,
    NotFound,  // the name has no address, or no name server could be reached
    Failed,    // anything else (a bad request, out of memory)
};

struct ResolveResult {
    ResolveStatus status = ResolveStatus::Failed;
    std::vector<std::string> addresses;  // dotted IPv4 text, in the resolver's order
    std::string error;
};

/// The IPv4 addresses of a host name (or of a dotted address, without a look-up). Any thread.
ResolveResult ResolveIPv4(const std::string& host);

}  // namespace net
