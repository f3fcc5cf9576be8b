#pragma once
// A small NTP server (mode 4 replies to mode 3 requests) on a UDP port: the reply carries the
// request's transmit time as its originate time and the current time as receive and transmit
// time. Anything shorter than 48 bytes, or not a client request, gets no answer.

#include <atomic>
#include <cstdint>
#include <string>

namespace services {

class NtpResponder {
public:
    NtpResponder() = default;
    ~NtpResponder();
    NtpResponder(const NtpResponder&) = delete;
    NtpResponder& operator=(const NtpResponder&) = delete;

    // Binds host:port (0: any free port); false with `error` set on failure.
    bool Bind(const std::string& host, int port, std::string* error);
    int Port() const { return port_; }
    // Answers requests until Stop() (called from another thread).
    void Run();
    void Stop() { stopping_ = true; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
};

// The 48-byte reply to a request, or an empty text when the request gets none. `nowNs` is the
// Unix time in nanoseconds.
std::string NtpReply(const std::string& request, std::int64_t nowNs);

}  // namespace services
