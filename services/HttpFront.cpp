#include "HttpFront.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <list>
#include <string_view>

namespace services {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLinger{2000};  // reading what a refused client still sends
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// The request as the routes read it, and their answer.
class Exchange : public httplib::Stream {
public:
    Exchange(const std::string& request, const std::string& remoteIp, int remotePort, const std::string& localIp,
             int localPort)
        : in_(request), remoteIp_(remoteIp), localIp_(localIp), remotePort_(remotePort), localPort_(localPort) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        size_t n = std::min(size, in_.size() - at_);
        std::memcpy(ptr, in_.data() + at_, n);
        at_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        out.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = remoteIp_, port = remotePort_; }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip = localIp_, port = localPort_; }
    // No socket: the routes never wait on one.
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string out;

private:
    const std::string& in_;
    size_t at_ = 0;
    const std::string &remoteIp_, localIp_;
    int remotePort_, localPort_;
};

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// What the front needs of a header block: the body's length and whether the client waits for
// "100 Continue". `status` is set when the framing is refused.
struct Framing {
    std::size_t length = 0;
    bool expectContinue = false;
    int status = 0;
};

Framing ReadFraming(std::string_view head) {
    Framing f;
    int lengths = 0;
    size_t at = head.find("\r\n");
    while (at != std::string_view::npos && at + 2 < head.size()) {
        size_t end = head.find("\r\n", at + 2);
        std::string_view line = head.substr(at + 2, end == std::string_view::npos ? end : end - at - 2);
        at = end;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
        if (SameLetters(name, "Content-Length")) {
            ++lengths;
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string_view::npos) {
                f.status = 400;
                return f;
            }
            f.length = std::stoull(std::string(value));
        } else if (SameLetters(name, "Transfer-Encoding")) {
            f.status = 411;  // bodies come with their length
            return f;
        } else if (SameLetters(name, "Expect") && SameLetters(value, "100-continue")) {
            f.expectContinue = true;
        }
    }
    if (lengths > 1) f.status = 400;
    return f;
}

std::string CannedAnswer(int status, const char* reason) {
    const char* phrase = status == 400   ? "Bad Request"
                         : status == 411 ? "Length Required"
                         : status == 413 ? "Payload Too Large"
                         : status == 431 ? "Request Header Fields Too Large"
                                         : "Service Unavailable";
    std::string body = std::string(reason) + "\n";
    return "HTTP/1.1 " + std::to_string(status) + " " + phrase +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

enum class Phase { Handshake, Idle, Request, Working, Writing, Lingering, Count, Closed };

struct HttpFront::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    std::uint64_t serial = 0;
    Phase phase = Phase::Handshake;
    std::list<Connection*>::iterator where;
    Clock::time_point deadline;
    std::string in, out;
    size_t outAt = 0, headEnd = std::string::npos, scanned = 0;
    Framing framing;
    bool continueSent = false, closeAfter = false, peerDone = false;
    int served = 0;
    std::string remoteIp;
    int remotePort = 0;
    std::uint32_t watched = 0;
};

// Connections by phase; each list is in the order of its deadlines, since a phase's deadline is
// its entry time plus a fixed span.
struct HttpFront::Phases {
    std::array<std::list<Connection*>, static_cast<size_t>(Phase::Count)> lists;
    std::array<std::chrono::milliseconds, static_cast<size_t>(Phase::Count)> spans{};

    std::list<Connection*>& Of(Phase p) { return lists[static_cast<size_t>(p)]; }
    void Enter(Connection& c, Phase p, bool fresh = false) {
        if (!fresh) Of(c.phase).erase(c.where);
        c.phase = p;
        c.deadline = Clock::now() + spans[static_cast<size_t>(p)];
        c.where = Of(p).insert(Of(p).end(), &c);
    }
    void Leave(Connection& c) { Of(c.phase).erase(c.where); }
};

HttpFront::HttpFront(RouteTable& routes, SSL_CTX* tls, FrontLimits limits)
    : routes_(routes), tls_(tls), limits_(limits), phases_(std::make_unique<Phases>()) {
    auto& spans = phases_->spans;
    spans[static_cast<size_t>(Phase::Handshake)] = limits_.handshake;
    spans[static_cast<size_t>(Phase::Idle)] = limits_.idle;
    spans[static_cast<size_t>(Phase::Request)] = limits_.request;
    spans[static_cast<size_t>(Phase::Working)] = std::chrono::hours(24 * 365);
    spans[static_cast<size_t>(Phase::Writing)] = limits_.write;
    spans[static_cast<size_t>(Phase::Lingering)] = kLinger;
}

HttpFront::~HttpFront() {
    Stop();
    for (int fd : {listener_, epoll_, wake_})
        if (fd >= 0) close(fd);
}

bool HttpFront::Bind(const std::string& host, int port) {
    addrinfo hints{}, *found = nullptr;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        errno = EINVAL;
        return false;
    }
    listener_ = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int yes = 1;
    // Address reuse only: a second program must not share the port (no SO_REUSEPORT).
    bool ok = listener_ >= 0 && setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
              bind(listener_, found->ai_addr, found->ai_addrlen) == 0 && listen(listener_, 4096) == 0;
    freeaddrinfo(found);
    if (!ok) {
        int code = errno;
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
        errno = code;
        return false;
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &size);
    char text[INET6_ADDRSTRLEN] = {};
    if (bound.ss_family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&bound);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port_ = ntohs(a->sin6_port);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&bound);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port_ = ntohs(a->sin_port);
    }
    localIp_ = text;
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listener_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &ev);
    ev.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
    return true;
}

void HttpFront::Run() {
    for (int i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
    running_ = true;
    std::array<epoll_event, 256> events;
    while (!stopping_) {
        int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
        for (int i = 0; i < n; ++i) {
            int fd = events[i].data.fd;
            if (fd == listener_) {
                Accept();
            } else if (fd == wake_) {
                std::uint64_t count;
                [[maybe_unused]] auto r = read(wake_, &count, sizeof count);
                Finished();
            } else if (static_cast<size_t>(fd) < connections_.size() && connections_[fd]) {
                OnEvent(*connections_[fd], events[i].events);
            }
        }
        Expire();
        closed_.clear();
    }
    for (auto& c : connections_)
        if (c) Close(*c);
    closed_.clear();
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.clear();
    }
    jobsWake_.notify_all();
    for (auto& w : workers_) w.join();
    workers_.clear();
    running_ = false;
}

void HttpFront::Stop() {
    stopping_ = true;
    if (wake_ >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto r = write(wake_, &one, sizeof one);
    }
}

void HttpFront::Accept() {
    for (int i = 0; i < 256; ++i) {
        sockaddr_storage from{};
        socklen_t size = sizeof from;
        int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&from), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: the longest idle connection makes room for the next one.
            if ((errno == EMFILE || errno == ENFILE) && EvictIdle()) continue;
            return;
        }
        if (open_ >= limits_.connectionLimit && !EvictIdle()) {
            close(fd);  // every connection is at work: refuse rather than queue
            continue;
        }
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        if (connections_.size() <= static_cast<size_t>(fd)) connections_.resize(fd + 1024);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->serial = ++serials_;
        char text[INET6_ADDRSTRLEN] = {};
        if (from.ss_family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&from);
            inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
            c->remotePort = ntohs(a->sin6_port);
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&from);
            inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
            c->remotePort = ntohs(a->sin_port);
        }
        c->remoteIp = text;
        if (tls_) {
            c->ssl = SSL_new(tls_);
            SSL_set_fd(c->ssl, fd);
            SSL_set_accept_state(c->ssl);
        }
        phases_->Enter(*c, tls_ ? Phase::Handshake : Phase::Idle, true);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
        c->watched = EPOLLIN;
        connections_[fd] = std::move(c);
        ++open_;
    }
}

bool HttpFront::EvictIdle() {
    auto& idle = phases_->Of(Phase::Idle);
    auto& greeting = phases_->Of(Phase::Handshake);
    if (idle.empty() && greeting.empty()) return false;
    bool idleOlder = !idle.empty() && (greeting.empty() || idle.front()->deadline - limits_.idle <
                                                              greeting.front()->deadline - limits_.handshake);
    Close(*(idleOlder ? idle.front() : greeting.front()));
    return true;
}

void HttpFront::Watch(Connection& c, std::uint32_t events) {
    if (c.watched == events || c.phase == Phase::Closed) return;
    epoll_event ev{};
    ev.events = events;
    ev.data.fd = c.fd;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    c.watched = events;
}

void HttpFront::OnEvent(Connection& c, std::uint32_t events) {
    if (c.phase == Phase::Closed) return;
    // Gone both ways (or failed): nothing more can be read or delivered.
    if ((events & EPOLLERR) || ((events & EPOLLHUP) && !(events & EPOLLIN))) return Close(c);
    if ((events & EPOLLHUP) && (c.phase == Phase::Working || c.phase == Phase::Writing)) return Close(c);
    switch (c.phase) {
        case Phase::Handshake: return Handshake(c);
        case Phase::Idle:
        case Phase::Request: return ReadInput(c);
        case Phase::Writing: return WriteOutput(c);
        case Phase::Lingering: return Linger(c);
        default: return Watch(c, 0);
    }
}

void HttpFront::Handshake(Connection& c) {
    ERR_clear_error();
    int rc = SSL_do_handshake(c.ssl);
    if (rc == 1) {
        phases_->Enter(c, Phase::Idle);
        Watch(c, EPOLLIN);
        return ReadInput(c);  // the request may have come with the last handshake bytes
    }
    int why = SSL_get_error(c.ssl, rc);
    if (why == SSL_ERROR_WANT_READ) return Watch(c, EPOLLIN);
    if (why == SSL_ERROR_WANT_WRITE) return Watch(c, EPOLLOUT);
    Close(c);
}

void HttpFront::ReadInput(Connection& c) {
    std::array<char, 16384> buffer;
    const size_t most = limits_.headerLimit + limits_.bodyLimit;
    for (;;) {
        ssize_t n;
        if (c.ssl) {
            ERR_clear_error();
            int rc = SSL_read(c.ssl, buffer.data(), static_cast<int>(buffer.size()));
            if (rc <= 0) {
                int why = SSL_get_error(c.ssl, rc);
                if (why == SSL_ERROR_WANT_READ) break;
                if (why == SSL_ERROR_WANT_WRITE) {
                    Watch(c, EPOLLOUT);
                    break;
                }
                c.peerDone = true;
                break;
            }
            n = rc;
        } else {
            n = recv(c.fd, buffer.data(), buffer.size(), 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                c.peerDone = true;  // a request sent whole before the end is still answered
                break;
            }
        }
        if (c.in.empty() && c.phase == Phase::Idle) phases_->Enter(c, Phase::Request);
        c.in.append(buffer.data(), static_cast<size_t>(n));
        if (c.in.size() > most) break;  // enough to judge; the rest waits in the socket
    }
    if (c.phase == Phase::Request || c.phase == Phase::Idle) TakeRequest(c);
    if (c.peerDone && (c.phase == Phase::Request || c.phase == Phase::Idle)) Close(c);
}

void HttpFront::TakeRequest(Connection& c) {
    if (c.in.empty()) return;
    if (c.phase == Phase::Idle) phases_->Enter(c, Phase::Request);
    if (c.headEnd == std::string::npos) {
        size_t from = c.scanned > 3 ? c.scanned - 3 : 0;
        size_t end = c.in.find("\r\n\r\n", from);
        c.scanned = c.in.size();
        if (end == std::string::npos) {
            if (c.in.size() > limits_.headerLimit) Refuse(c, 431, "the request's header is too large");
            return;
        }
        if (end + 4 > limits_.headerLimit) return Refuse(c, 431, "the request's header is too large");
        c.headEnd = end + 4;
        c.framing = ReadFraming(std::string_view(c.in).substr(0, end + 2));
        if (c.framing.status == 411) return Refuse(c, 411, "a body must come with its Content-Length");
        if (c.framing.status) return Refuse(c, 400, "the request's framing is not readable");
        if (c.framing.length > limits_.bodyLimit)
            return Refuse(c, 413, "the body is over the limit of this port");
    }
    size_t whole = c.headEnd + c.framing.length;
    if (c.in.size() < whole) {
        if (c.framing.expectContinue && !c.continueSent) {
            c.continueSent = true;
            c.out.assign(kContinue);  // small enough for any socket buffer
            c.outAt = 0;
            if (c.ssl) SSL_write(c.ssl, c.out.data(), static_cast<int>(c.out.size()));
            else send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            c.out.clear();
        }
        return;
    }
    Job job{c.fd, c.serial, c.in.substr(0, whole), c.remoteIp, c.remotePort,
            ++c.served >= limits_.keepAliveMax || c.peerDone};
    c.in.erase(0, whole);
    c.headEnd = std::string::npos;
    c.scanned = 0;
    {
        std::lock_guard lock(jobsMutex_);
        if (jobs_.size() >= limits_.queueLimit) {
            c.continueSent = false;
            return Refuse(c, 503, "the server is busy; try again");
        }
        jobs_.push_back(std::move(job));
    }
    jobsWake_.notify_one();
    phases_->Enter(c, Phase::Working);
    Watch(c, 0);
}

void HttpFront::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobsMutex_);
            jobsWake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Exchange exchange(job.request, job.remoteIp, job.remotePort, localIp_, port_);
        bool closed = job.closeConnection;
        bool answered = routes_.Answer(exchange, job.closeConnection, closed);
        {
            std::lock_guard lock(doneMutex_);
            done_.push_back(Done{job.fd, job.serial, std::move(exchange.out), closed || !answered});
        }
        std::uint64_t one = 1;
        [[maybe_unused]] auto r = write(wake_, &one, sizeof one);
    }
}

void HttpFront::Finished() {
    std::vector<Done> done;
    {
        std::lock_guard lock(doneMutex_);
        done.swap(done_);
    }
    for (auto& d : done) {
        if (static_cast<size_t>(d.fd) >= connections_.size()) continue;
        Connection* c = connections_[d.fd].get();
        if (!c || c->serial != d.serial || c->phase != Phase::Working) continue;
        std::string answer = std::move(d.answer);
        if (c->continueSent && answer.compare(0, kContinue.size(), kContinue) == 0) answer.erase(0, kContinue.size());
        c->continueSent = false;
        if (answer.empty()) {
            Close(*c);
            continue;
        }
        Answer(*c, std::move(answer), d.close);
    }
}

void HttpFront::Answer(Connection& c, std::string answer, bool close) {
    c.out = std::move(answer);
    c.outAt = 0;
    c.closeAfter = close;
    phases_->Enter(c, Phase::Writing);
    Watch(c, EPOLLOUT);
    WriteOutput(c);
}

void HttpFront::Refuse(Connection& c, int status, const char* reason) {
    c.in.clear();
    Answer(c, CannedAnswer(status, reason), true);
}

void HttpFront::WriteOutput(Connection& c) {
    while (c.outAt < c.out.size()) {
        ssize_t n;
        if (c.ssl) {
            ERR_clear_error();
            int rc = SSL_write(c.ssl, c.out.data() + c.outAt, static_cast<int>(c.out.size() - c.outAt));
            if (rc <= 0) {
                int why = SSL_get_error(c.ssl, rc);
                if (why == SSL_ERROR_WANT_WRITE) return Watch(c, EPOLLOUT);
                if (why == SSL_ERROR_WANT_READ) return Watch(c, EPOLLIN);
                return Close(c);
            }
            n = rc;
        } else {
            n = send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Watch(c, EPOLLOUT);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Close(c);
        }
        c.outAt += static_cast<size_t>(n);
    }
    c.out.clear();
    c.outAt = 0;
    if (c.closeAfter) {
        // Read on for a moment before closing: closing on unread bytes would reset the
        // connection and could take the answer with it.
        if (c.ssl) SSL_shutdown(c.ssl);
        shutdown(c.fd, SHUT_WR);
        phases_->Enter(c, Phase::Lingering);
        Watch(c, EPOLLIN);
        return Linger(c);
    }
    phases_->Enter(c, Phase::Idle);
    Watch(c, EPOLLIN);
    ReadInput(c);  // a request may have come along behind the last one
}

void HttpFront::Linger(Connection& c) {
    std::array<char, 16384> buffer;
    for (;;) {
        ssize_t n = recv(c.fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Close(c);
    }
}

void HttpFront::Close(Connection& c) {
    if (c.phase == Phase::Closed) return;
    int fd = c.fd;
    phases_->Leave(c);
    c.phase = Phase::Closed;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    if (c.ssl) SSL_free(c.ssl);
    c.ssl = nullptr;
    close(fd);
    --open_;
    // Freed after this round of events: callers up the stack may still look at it.
    closed_.push_back(std::move(connections_[fd]));
}

void HttpFront::Expire() {
    auto now = Clock::now();
    for (Phase p : {Phase::Handshake, Phase::Idle, Phase::Request, Phase::Writing, Phase::Lingering}) {
        auto& list = phases_->Of(p);
        while (!list.empty() && list.front()->deadline <= now) Close(*list.front());
    }
}

}  // namespace services
