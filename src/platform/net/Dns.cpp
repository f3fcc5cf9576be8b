/*
 * Turns a host name into dotted IPv4 strings with getaddrinfo, sorting its failures into "no
 * address" and everything else.
 */
#include "platform/net/Dns.h"

#include <arpa/inet.h>
#include <netdb.h>

namespace net {

ResolveResult ResolveIPv4(const std::string& host) {
    ResolveResult result;
    // The status keeps its Failed default here.
    if (host.empty()) {
        result.error = "empty host name";
        return result;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type is named because getaddrinfo otherwise repeats an address for each type it
    // supports.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (code != 0) {
        const bool notFound = code == EAI_NONAME || code == EAI_AGAIN || code == EAI_FAIL || code == EAI_NODATA ||
                              code == EAI_ADDRFAMILY || code == EAI_SYSTEM;
        result.status = notFound ? ResolveStatus::NotFound : ResolveStatus::Failed;
        result.error = "cannot resolve " + host + ": " + gai_strerror(code);
        return result;
    }
    for (addrinfo* a = found; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) result.addresses.emplace_back(text);
    }
    // The addresses are copied out as text by now; a failed call returned above with no list to
    // free.
    freeaddrinfo(found);
    result.status = result.addresses.empty() ? ResolveStatus::NotFound : ResolveStatus::Ok;
    if (result.addresses.empty()) result.error = "no IPv4 address for " + host;
    return result;
}

}  // namespace net
