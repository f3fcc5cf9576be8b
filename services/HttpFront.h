#pragma once
// One listening port served without a thread per connection. A few epoll loops share the port:
// each accepts, runs the TLS handshake, reads requests whole and writes the answers of the
// connections it took; only a complete request is answered, right there, with the routes of an
// httplib::Server. A slow or idle client therefore costs a socket and a buffer, never a thread,
// and every phase of a connection has a deadline of its own that more bytes do not extend.

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "platform/engine/NonOwning.h"

namespace services {

// The routes of one port: an httplib::Server that never listens itself; the front hands it
// whole requests.
class RouteTable : public httplib::Server {
public:
    // Answers the one request `exchange` holds; false when it held none.
    bool Answer(httplib::Stream& exchange, bool closeConnection, bool& connectionClosed) {
        return process_request(exchange, closeConnection, connectionClosed, nullptr);
    }
};

struct FrontLimits {
    std::size_t bodyLimit = 1 << 20;
    std::size_t headerLimit = 16 * 1024;
    int loops = 4;
    std::size_t connectionLimit = 10000;  // of all loops together
    // From accept to a finished handshake (TLS), from a request's first byte to its last, the
    // whole of one answer, and the wait between requests.
    std::chrono::milliseconds handshake{10000}, request{10000}, write{10000}, idle{5000};
    int keepAliveMax = 100000;
};

class HttpFront {
public:
    // `tls` (owned by the caller, may be null for plain HTTP) must outlive the front.
    HttpFront(RouteTable& routes, SSL_CTX* tls, FrontLimits limits);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Listens on host:port (0: any free port); false with errno set when it cannot.
    bool Bind(const std::string& host, int port);
    int Port() const { return port_; }
    // Serves until Stop(); call on a thread of its own.
    void Run();
    bool Running() const { return running_; }
    // Ends Run(): every connection is closed once the answers being made are sent.
    void Stop();

    // Called by a route while a loop answers it: the answer it makes is held back until the
    // returned function is called, once, from any thread: with true it goes out, with false a
    // 500 goes in its place. Empty when no loop is answering on this thread.
    using AnswerRelease = std::function<void(bool send)>;
    static AnswerRelease HoldAnswer();

private:
    struct Connection;
    struct Loop;
    struct Mailbox;

    void Serve(Loop& loop);
    void Accept(Loop& loop);
    void Adopt(Loop& loop, int fd, const sockaddr_storage& from);
    void OnEvent(Connection& c, std::uint32_t events);
    void Handshake(Connection& c);
    void ReadInput(Connection& c);
    void TakeRequest(Connection& c);
    void WriteOutput(Connection& c, bool thenRead);
    void Linger(Connection& c);
    void Answer(Connection& c, std::string answer, bool close);
    void Refuse(Connection& c, int status, const char* reason);
    void Close(Connection& c);
    void Expire(Loop& loop);
    void Deliver(Loop& loop);
    bool EvictIdle(Loop& loop);

    RouteTable& routes_;
    NonOwning<SSL_CTX*> tls_;  // the service's
    FrontLimits limits_;
    int listener_ = -1, wake_ = -1, port_ = 0;
    std::string localIp_;
    std::atomic<bool> running_{false}, stopping_{false};
    std::vector<std::unique_ptr<Loop>> loops_;
};

}  // namespace services
