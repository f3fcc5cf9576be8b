/*
 * Tries address lookup and the UDP socket without leaving the machine. The socket test plays the
 * other side itself with a plain POSIX socket on the loopback address, so one thread can send,
 * receive and answer in turn.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

#include "platform/net/Dns.h"
#include "platform/net/UdpSocket.h"

// Only dotted addresses here: a name would ask the machine's name server.
TEST(Dns, DottedAddressesResolveToThemselves) {
    auto found = net::ResolveIPv4("127.0.0.1");
    EXPECT_EQ(found.status, net::ResolveStatus::Ok);
    EXPECT_EQ(found.addresses, std::vector<std::string>{"127.0.0.1"});
    // An empty name is reported through the status and an error text, not by an exception.
    auto empty = net::ResolveIPv4("");
    EXPECT_EQ(empty.status, net::ResolveStatus::Failed);
    EXPECT_FALSE(empty.error.empty());
}

TEST(UdpSocket, ExchangesWithItsPeerAndTimesOut) {
    const int peer = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in the zeroed address is 0, so the system picks a free one; getsockname then reads
    // it back for Connect.
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    getsockname(peer, reinterpret_cast<sockaddr*>(&a), &len);

    net::UdpSocket udp;
    udp.Connect("127.0.0.1", ntohs(a.sin_port));
    udp.SetReceiveTimeout(100);
    const std::array<std::uint8_t, 3> hello{1, 2, 3};
    udp.Send(hello);
    std::array<std::uint8_t, 16> got{};
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // The sender's address is kept because the reply has to go to the port that the system gave
    // udp.
    ASSERT_EQ(recvfrom(peer, got.data(), got.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength), 3);
    sendto(peer, "back", 4, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    EXPECT_EQ(udp.Receive(got), 4u);
    EXPECT_THROW(udp.Receive(got), net::NetError);  // nothing more within 100 ms
    EXPECT_THROW(udp.Connect("localhost", 1), net::NetError);  // addresses only
    close(peer);
}
