/*
 * Answers NTP client datagrams from the system clock over one UDP socket. Bind has to succeed
 * before Run, because Run polls the descriptor that Bind opened. For each datagram Run passes the
 * bytes and the current time to NtpReply, which returns either a full reply or an empty text, and
 * sends a full one back to the sender. The atomic stop flag is read between polls, so another
 * thread can end the loop.
 */
#include "Ntp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace services {

namespace {

// Seconds from 1900, where NTP counts from, to 1970: 25567 days of 86400 seconds.
constexpr std::uint64_t kUnixToNtpSeconds = 2208988800ULL;

// Writes 8 bytes at `offset`: 32 bits of seconds, then 32 bits of binary fraction, high byte
// first. For 1500000000 ns the seconds are 2208988801 and the fraction is 0x80000000, one half.
void PutTimestamp(std::string& packet, size_t offset, std::int64_t unixNs) {
    std::uint64_t seconds = static_cast<std::uint64_t>(unixNs / 1000000000) + kUnixToNtpSeconds;
    // The remainder is below 2^30, so shifting it by 32 still fits 64 bits.
    std::uint64_t fraction = (static_cast<std::uint64_t>(unixNs % 1000000000) << 32) / 1000000000ULL;
    std::uint64_t stamp = (seconds << 32) | (fraction & 0xFFFFFFFFULL);
    for (int i = 0; i < 8; ++i) packet[offset + i] = static_cast<char>(stamp >> (56 - 8 * i));
}

std::int64_t NowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string NtpReply(const std::string& request, std::int64_t nowNs) {
    // Byte 47 is the last one read below, so this guards the copy of the transmit time.
    if (request.size() < 48) return {};
    auto first = static_cast<unsigned char>(request[0]);
    // The byte holds leap (2 bits), version (3) and mode (3): 0x23 is version 4, mode 3, and is
    // answered with 0x24.
    int version = (first >> 3) & 7, mode = first & 7;
    if (mode != 3 || version < 1 || version > 4) return {};
    std::string reply(48, '\0');
    reply[0] = static_cast<char>((version << 3) | 4);  // no leap warning, the client's version, server
    reply[1] = 1;                                       // stratum: a primary reference
    reply[2] = request[2];                              // poll interval as asked
    reply[3] = static_cast<char>(-20);                  // precision about a microsecond
    std::memcpy(&reply[12], "LOCL", 4);                 // reference: the local clock
    PutTimestamp(reply, 16, nowNs);                     // reference time
    std::memcpy(&reply[24], &request[40], 8);           // originate = the client's transmit time
    PutTimestamp(reply, 32, nowNs);                     // receive time
    PutTimestamp(reply, 40, nowNs);                     // transmit time
    return reply;
}

NtpResponder::~NtpResponder() {
    if (fd_ >= 0) ::close(fd_);
}

bool NtpResponder::Bind(const std::string& host, int port, std::string* error) {
    sockaddr_storage address{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v6;
    } else {
        *error = "not an address: " + host;
        return false;
    }
    // No SO_REUSEADDR: on UDP it would let a second program share the port.
    fd_ = ::socket(address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    return true;
}

void NtpResponder::Run() {
    char buffer[512];
    while (!stopping_) {
        pollfd p{fd_, POLLIN, 0};
        // The 100 ms timeout bounds how long Stop() goes unnoticed while no datagrams arrive.
        if (::poll(&p, 1, 100) <= 0) continue;
        sockaddr_storage from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n <= 0) continue;
        std::string reply = NtpReply(std::string(buffer, static_cast<size_t>(n)), NowNs());
        if (!reply.empty())
            ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
}

}  // namespace services
