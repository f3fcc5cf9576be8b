/*
 * Asks an NTP server for the time with a single UDP exchange and converts the answer to a system
 * time. The query resolves a host name, sends a request carrying a random stamp, and accepts the
 * reply only after its header and the returned stamp have been checked. An empty result means that
 * no server name was found, while other failures are thrown, so callers can treat the two
 * differently. The query blocks its thread while it resolves and receives.
 */
#include "toolbox/internet/InternetTime.h"

#include <array>
#include <random>

#include "platform/engine/Config.h"
#include "platform/net/UdpSocket.h"

namespace Norra::Toolbox {

namespace {
// The NTP header without extension fields; the highest byte read is 47, so this size check covers
// every field access.
constexpr size_t kPacket = 48;
// 70 years with 17 leap days are 25567 days of 86400 seconds.
constexpr std::int64_t kSecondsFrom1900To1970 = 2208988800LL;

// NTP fields are in network byte order: the bytes 0, 0, 1, 2 give 258. The caller must have
// checked that `at` + 3 lies within `bytes`.
std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}
std::uint64_t BigEndian64(std::span<const std::uint8_t> bytes, size_t at) {
    return static_cast<std::uint64_t>(BigEndian32(bytes, at)) << 32 | BigEndian32(bytes, at + 4);
}

// The request's transmit time: random, so that only a reply to this request carries it back as
// its originate time (a server copies it without reading it).
std::uint64_t RequestStamp() {
    std::random_device random;
    // Zero is drawn again, because a reply with an unset originate time would match it.
    std::uint64_t stamp = 0;
    while (stamp == 0) stamp = static_cast<std::uint64_t>(random()) << 32 | random();
    return stamp;
}
}  // namespace

InternetTime::Settings InternetTime::Settings::FromConfig() {
    Settings s;
    if (const auto* list = engine::Config::Find("/internet/ntpServers"); list && list->is_array()) {
        for (const auto& entry : *list) {
            // An unusable entry is skipped and the rest of the list still counts.
            if (!entry.is_object() || !entry.contains("host") || !entry["host"].is_string()) continue;
            NtpServer server{entry["host"].get<std::string>(), 123};
            if (entry.contains("port") && entry["port"].is_number_integer()) server.port = entry["port"].get<int>();
            // Checked here because the port is later narrowed to 16 bits, where 65659 would
            // silently turn into 123.
            if (server.port > 0 && server.port < 65536) s.servers.push_back(std::move(server));
        }
    }
    if (s.servers.empty()) s.servers = {{"127.0.0.1", 123}, {"127.0.0.1", 123}};
    s.receiveTimeoutMs = std::max(1, engine::Config::Get<int>("/internet/ntpReceiveTimeoutMs", 3000));
    return s;
}

engine::SystemTime InternetTime::ReadTransmitTime(std::span<const std::uint8_t> reply) {
    if (reply.size() < kPacket)
        throw NtpError("the NTP reply is too short (" + std::to_string(reply.size()) + " bytes)");
    const std::uint64_t seconds = BigEndian32(reply, 40);
    // The fraction counts units of 1/2^32 second: 0x80000000 times 1000, shifted right by 32, is
    // 500 ms. The product needs more than 32 bits, hence the 64-bit type.
    const std::uint64_t fraction = BigEndian32(reply, 44);
    if (seconds == 0 && fraction == 0) throw NtpError("the NTP reply has no transmit time");
    const std::uint64_t milliseconds = seconds * 1000 + ((fraction * 1000) >> 32);
    // Starts at 1900 and adds the reply's time, so 2208988800 seconds land exactly on 1970-01-01
    // 00:00.
    return engine::SystemTime(std::chrono::seconds(-kSecondsFrom1900To1970)) +
           std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
}

// Checks the length before any field is read and the header before the time is used. `sent` must
// be the stamp written into the request.
engine::SystemTime InternetTime::ReadReply(std::span<const std::uint8_t> reply, std::uint64_t sent) {
    if (reply.size() < kPacket)
        throw NtpError("the NTP reply is too short (" + std::to_string(reply.size()) + " bytes)");
    // The first byte packs leap indicator (2 bits), version (3) and mode (3): 0x1C gives leap 0
    // and mode 4. The version is not compared.
    const int leap = reply[0] >> 6, mode = reply[0] & 7, stratum = reply[1];
    if (mode != 4) throw NtpError("the NTP reply is not from a server (mode " + std::to_string(mode) + ")");
    if (stratum == 0) throw NtpError("the NTP server refused the request (stratum 0)");
    if (stratum > 15) throw NtpError("the NTP server is not synchronised (stratum " + std::to_string(stratum) + ")");
    if (leap == 3) throw NtpError("the NTP server's clock is not synchronised (leap indicator 3)");
    if (BigEndian64(reply, 24) != sent) throw NtpError("the NTP reply does not answer our request (originate time)");
    return ReadTransmitTime(reply);
}

// With servers A and B, B is looked up first and A only if B's name is not found. Once a name
// resolves the choice is final: a timeout there does not move on to the next server.
std::optional<engine::SystemTime> InternetTime::GetCurrentUtcTime(const Settings& settings) {
    std::vector<NtpServer> servers = settings.servers;
    std::string address;
    NtpServer chosen;
    // From the last server to the first; names that do not resolve leave the list.
    while (!servers.empty() && address.empty()) {
        const NtpServer server = servers.back();
        net::ResolveResult found = settings.resolve ? settings.resolve(server.host) : net::ResolveIPv4(server.host);
        if (found.status == net::ResolveStatus::Ok && !found.addresses.empty()) {
            address = found.addresses.front();
            chosen = server;
        } else if (found.status == net::ResolveStatus::NotFound) {
            servers.pop_back();
        } else {
            // Any other lookup failure ends the query at once, as does a successful lookup without
            // addresses.
            throw NtpError(found.error.empty() ? "cannot resolve " + server.host : found.error);
        }
    }
    if (address.empty()) return std::nullopt;

    std::array<std::uint8_t, kPacket> buffer{};
    buffer[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
    const std::uint64_t stamp = RequestStamp();
    // Writes the stamp high byte first into the transmit field at byte 40; the server returns it
    // in the originate field at byte 24, where ReadReply compares it.
    for (int i = 0; i < 8; ++i) buffer[40 + i] = static_cast<std::uint8_t>(stamp >> (56 - 8 * i));
    try {
        net::UdpSocket socket;
        socket.Connect(address, static_cast<std::uint16_t>(chosen.port));
        socket.SetReceiveTimeout(settings.receiveTimeoutMs);
        socket.Send(buffer);
        std::array<std::uint8_t, kPacket> reply{};
        const size_t received = socket.Receive(reply);
        // Passes only the bytes received, so a short datagram fails the length check instead of
        // being read with the buffer's zeros as data.
        return ReadReply(std::span<const std::uint8_t>(reply.data(), received), stamp);
    } catch (const net::NetError& e) {
        throw NtpError("time server " + chosen.host + ":" + std::to_string(chosen.port) + ": " + e.what());
    }
}

// Reads the configuration on each call and blocks like the UTC query; the offset is the one valid
// at the returned instant.
std::optional<engine::SystemTime> InternetTime::GetCurrentTime() {
    auto utc = GetCurrentUtcTime(Settings::FromConfig());
    if (!utc) return std::nullopt;
    return *utc + engine::Clock::Current().UtcOffset(*utc);
}

}  // namespace Norra::Toolbox
