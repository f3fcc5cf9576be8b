#pragma once
// ICMP echo to an IPv4 address, with a flag that is set once the reply has arrived.
//
// The echo goes out through an unprivileged ICMP datagram socket where the system allows one
// (net.ipv4.ping_group_range), else through a raw socket (needs CAP_NET_RAW). Where neither
// opens, the ping fails at once with "ping not permitted". No thread: IsDone() looks at the
// socket without waiting, so a caller polls it once a frame.

#include <chrono>
#include <string>

namespace net {

class Ping {
public:
    /// Sends one echo request to `ipv4` (dotted text) at once.
    explicit Ping(std::string ipv4);
    ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    const std::string& Address() const { return address_; }
    /// The echo reply has arrived. Cheap; never blocks.
    bool IsDone();
    /// The round trip in milliseconds once done, else -1.
    int Time() const { return timeMs_; }
    /// The echo could not be sent (Error() says why); such a ping never becomes done.
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

    /// Whether this process may send ICMP echoes at all.
    static bool Permitted();

private:
    void Fail(std::string error);

    std::string address_;
    int fd_ = -1;
    bool raw_ = false;
    bool done_ = false;
    int timeMs_ = -1;
    unsigned short id_ = 0;
    unsigned short sequence_ = 0;
    unsigned int target_ = 0;  // network order
    std::chrono::steady_clock::time_point sent_;
    std::string error_;
};

}  // namespace net
