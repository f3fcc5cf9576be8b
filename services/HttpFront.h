#pragma once
// One listening port served without a thread per connection. An epoll loop accepts, runs the
// TLS handshake, reads each request whole and writes each answer; only a complete request
// reaches a worker thread, which answers it with the routes of an httplib::Server. A slow or
// idle client therefore costs a socket and a buffer, never a worker, and every phase of a
// connection has a deadline of its own that more bytes do not extend.

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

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
    int workers = 8;
    std::size_t queueLimit = 4096;  // complete requests waiting for a worker; more are answered 503
    std::size_t connectionLimit = 10000;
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
    // Ends Run(): every connection is closed, the workers finish what they hold.
    void Stop();

private:
    struct Connection;
    struct Job {
        int fd;
        std::uint64_t serial;
        std::string request;
        std::string remoteIp;
        int remotePort;
        bool closeConnection;
    };
    struct Done {
        int fd;
        std::uint64_t serial;
        std::string answer;
        bool close;
    };

    void Accept();
    void OnEvent(Connection& c, std::uint32_t events);
    void Handshake(Connection& c);
    void ReadInput(Connection& c);
    void TakeRequest(Connection& c);
    void WriteOutput(Connection& c);
    void Linger(Connection& c);
    void Answer(Connection& c, std::string answer, bool close);
    void Refuse(Connection& c, int status, const char* reason);
    void Close(Connection& c);
    void Watch(Connection& c, std::uint32_t events);
    void Expire();
    bool EvictIdle();
    void Finished();
    void WorkerLoop();

    RouteTable& routes_;
    SSL_CTX* tls_;
    FrontLimits limits_;
    int listener_ = -1, epoll_ = -1, wake_ = -1, port_ = 0;
    std::string localIp_;
    std::atomic<bool> running_{false}, stopping_{false};
    std::uint64_t serials_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;  // by descriptor
    std::vector<std::unique_ptr<Connection>> closed_;
    std::size_t open_ = 0;
    struct Phases;
    std::unique_ptr<Phases> phases_;

    std::mutex jobsMutex_;
    std::condition_variable jobsWake_;
    std::deque<Job> jobs_;
    std::mutex doneMutex_;
    std::vector<Done> done_;
    std::vector<std::thread> workers_;
};

}  // namespace services
