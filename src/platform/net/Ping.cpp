/*
 * Sends one ICMP echo request from the constructor and lets the owner poll for the reply without
 * blocking. IsDone() reads what has arrived and records the round trip at the first matching
 * reply. An open descriptor means the ping is still waiting: both a failure and a reply close it
 * and set it to -1, so later polls return at once.
 */
#include "platform/net/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/engine/Log.h"

namespace net {

namespace {
constexpr size_t kPayload = 16;

// Adds the data up as big-endian 16-bit words, folds the carries back into the low half and
// inverts the result. An odd last byte counts as the high half of a word. Bytes 08 00 00 01 sum to
// 0x0801 and give 0xF7FE. The result is in host order, so the caller applies htons.
std::uint16_t Checksum(const std::uint8_t* data, size_t size) {
    std::uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// An ICMP socket: datagram where allowed, else raw. -1 when neither opens.
int OpenIcmpSocket(bool& raw) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    raw = false;
    if (fd >= 0) return fd;
    fd = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    raw = fd >= 0;
    return fd;
}

// Consecutive ids let raw sockets in one process tell their replies apart; the counter wraps to 0
// after 65535.
std::atomic<unsigned short> g_nextId{static_cast<unsigned short>(getpid())};
std::atomic<bool> g_refusalLogged{false};
}  // namespace

bool Ping::Permitted() {
    bool raw = false;
    int fd = OpenIcmpSocket(raw);
    if (fd < 0) return false;
    close(fd);
    return true;
}

Ping::Ping(std::string ipv4) : address_(std::move(ipv4)) {
    in_addr target{};
    if (inet_pton(AF_INET, address_.c_str(), &target) != 1) {
        Fail("not an IPv4 address: " + address_);
        return;
    }
    target_ = target.s_addr;
    fd_ = OpenIcmpSocket(raw_);
    if (fd_ < 0) {
        // Saved first, because building the message may change errno.
        const int err = errno;
        Fail(std::string("ping not permitted (") + std::strerror(err) + ")");
        // exchange returns the old value, so the warning is logged once per process however many
        // pings are refused.
        if (!g_refusalLogged.exchange(true))
            engine::Log::Warning("[Ping] ping not permitted: no ICMP datagram socket (net.ipv4.ping_group_range) "
                                 "and no raw socket (CAP_NET_RAW)");
        return;
    }
    id_ = g_nextId++;
    sequence_ = 1;
    std::uint8_t packet[sizeof(icmphdr) + kPayload] = {};
    auto* header = reinterpret_cast<icmphdr*>(packet);
    header->type = ICMP_ECHO;
    header->code = 0;
    header->un.echo.id = htons(id_);  // a datagram socket puts its own id here
    header->un.echo.sequence = htons(sequence_);
    std::memcpy(packet + sizeof(icmphdr), "chroma-ping-0001", kPayload);
    // The checksum field must still be zero here, which the packet's zero initialisation ensures.
    const std::uint16_t sum = Checksum(packet, sizeof packet);
    header->checksum = htons(sum);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    sent_ = std::chrono::steady_clock::now();
    if (sendto(fd_, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
        Fail(std::string("cannot send the echo request: ") + std::strerror(errno));
}

Ping::~Ping() {
    if (fd_ >= 0) close(fd_);
}

void Ping::Fail(std::string error) {
    error_ = std::move(error);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool Ping::IsDone() {
    if (done_ || fd_ < 0) return done_;
    std::uint8_t buffer[1500];
    // Skips unrelated packets within one call, so a queue of them does not delay the matching
    // reply to a later poll.
    while (true) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) return false;  // nothing more yet (or an error the next look sees again)
        if (from.sin_addr.s_addr != target_) continue;
        const std::uint8_t* icmp = buffer;
        size_t length = static_cast<size_t>(n);
        if (raw_) {  // a raw socket hands over the IP header too, and every ICMP message
            if (length < sizeof(iphdr)) continue;
            // The low four bits give the header length in 32-bit words: 0x45 means 5 * 4 = 20
            // bytes.
            const size_t ipHeader = static_cast<size_t>(buffer[0] & 0x0F) * 4;
            if (ipHeader < sizeof(iphdr) || length < ipHeader) continue;
            icmp += ipHeader;
            length -= ipHeader;
        }
        if (length < sizeof(icmphdr)) continue;
        const auto* header = reinterpret_cast<const icmphdr*>(icmp);
        if (header->type != ICMP_ECHOREPLY || ntohs(header->un.echo.sequence) != sequence_) continue;
        // Checked for raw sockets only, since a datagram socket sends its own id instead of id_.
        if (raw_ && ntohs(header->un.echo.id) != id_) continue;
        done_ = true;
        // Measured when the poll finds the reply, so it includes the wait since arrival; fractions
        // are dropped.
        timeMs_ = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent_).count());
        close(fd_);
        fd_ = -1;
        return true;
    }
}

}  // namespace net
