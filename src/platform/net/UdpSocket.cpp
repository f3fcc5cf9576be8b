/*
 * Wraps a blocking IPv4 datagram socket whose system call failures become NetError exceptions. The
 * constructor opens the descriptor, Connect() fixes the peer, and Send() and Receive() then
 * exchange single datagrams with it. Connect() must come before Send(), which passes no address of
 * its own.
 */
#include "platform/net/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace net {

namespace {
[[noreturn]] void ThrowErrno(const std::string& what) { throw NetError(what + ": " + std::strerror(errno)); }
}  // namespace

UdpSocket::UdpSocket() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd_ < 0) ThrowErrno("cannot open a UDP socket");
}

UdpSocket::~UdpSocket() { Close(); }

// Can be called repeatedly, as the destructor does after an explicit Close(), because fd_ becomes
// -1.
void UdpSocket::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void UdpSocket::Connect(const std::string& ipv4, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, ipv4.c_str(), &to.sin_addr) != 1) throw NetError("not an IPv4 address: " + ipv4);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) ThrowErrno("cannot connect to " + ipv4);
    // Stored only after connect succeeds, in network order, so that Receive() can compare them
    // without conversion.
    peerAddress_ = to.sin_addr.s_addr;
    peerPort_ = to.sin_port;
}

// 1500 ms becomes 1 s and 500000 us. Zero makes Receive() wait without limit.
void UdpSocket::SetReceiveTimeout(int milliseconds) {
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    if (setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) ThrowErrno("cannot set the receive time-out");
    timeoutMs_ = milliseconds;
}

void UdpSocket::Send(std::span<const std::uint8_t> data) {
    const ssize_t n = send(fd_, data.data(), data.size(), 0);
    if (n < 0) ThrowErrno("cannot send");
    if (static_cast<size_t>(n) != data.size()) throw NetError("the datagram was cut when sent");
}

std::size_t UdpSocket::Receive(std::span<std::uint8_t> buffer) {
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) {
        // With a receive time-out set, its expiry is reported as one of these codes.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            throw NetError("no answer within " + std::to_string(timeoutMs_) + " ms");
        ThrowErrno("cannot receive");
    }
    // A peer port of 0 means that no peer is recorded, and the sender is then not checked.
    if (peerPort_ != 0 && (from.sin_addr.s_addr != peerAddress_ || from.sin_port != peerPort_))
        throw NetError("a datagram came from another address");
    return static_cast<size_t>(n);
}

}  // namespace net
