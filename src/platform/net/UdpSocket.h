#pragma once
// An IPv4 UDP socket connected to one peer, with a receive time-out. Blocking calls: use it off
// the main thread. Failures throw NetError.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace net {

class NetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UdpSocket {
public:
    UdpSocket();  // opens the socket
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    /// Only datagrams from this address and port are received from now on.
    void Connect(const std::string& ipv4, std::uint16_t port);
    void SetReceiveTimeout(int milliseconds);
    void Send(std::span<const std::uint8_t> data);
    /// One datagram into `buffer` (a longer one is cut); its length. Throws on the time-out, and
    /// when a datagram comes from anyone but the connected peer.
    std::size_t Receive(std::span<std::uint8_t> buffer);
    void Close();

private:
    int fd_ = -1;
    std::uint32_t peerAddress_ = 0;  // network order
    std::uint16_t peerPort_ = 0;     // network order
    int timeoutMs_ = 0;
};

}  // namespace net
