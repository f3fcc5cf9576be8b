#pragma once
// A small NTP client: one request to the configured time servers, the server's transmit time
// back. The query blocks for the name look-up and up to the receive time-out; InternetChecker
// runs it on a worker thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/net/Dns.h"

namespace Norra::Toolbox {

// A time server that resolved but gave no usable answer, or a look-up that failed oddly.
class NtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NtpServer {
    std::string host;
    int port = 123;
};

class InternetTime {
public:
    struct Settings {
        std::vector<NtpServer> servers;  // the first and the second server
        int receiveTimeoutMs = 3000;
        // Name resolution; empty means the system's resolver.
        std::function<net::ResolveResult(const std::string& host)> resolve;

        // From the settings profile's "internet" entry (ntpServers, ntpReceiveTimeoutMs).
        static Settings FromConfig();
    };

    /// Any thread; blocks. The network time in UTC; nothing when no server name resolves.
    /// Throws NtpError when a resolved server does not answer in time, answers from another
    /// address or with a reply that ReadReply refuses, or a socket call fails.
    static std::optional<engine::SystemTime> GetCurrentUtcTime(const Settings& settings);
    /// Main thread; blocks. The same from the profile's servers, in local time.
    static std::optional<engine::SystemTime> GetCurrentTime();

    /// The server's transmit time of a 48-byte reply, in UTC. Throws NtpError for a shorter
    /// reply or a zero transmit time.
    static engine::SystemTime ReadTransmitTime(std::span<const std::uint8_t> reply);
    /// The server's transmit time of the reply to a request that carried `sent` as its transmit
    /// time, in UTC. Throws NtpError for what a client must refuse: a reply not from a server
    /// (mode 4), of stratum 0 (a refusal) or above 15, with leap indicator 3 (clock not
    /// synchronised), whose originate time is not `sent`, short or without a transmit time.
    static engine::SystemTime ReadReply(std::span<const std::uint8_t> reply, std::uint64_t sent);
};

}  // namespace Norra::Toolbox
