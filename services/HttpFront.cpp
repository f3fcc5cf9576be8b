/*
 * Serves HTTP, over TLS when a context is given, from one or more epoll loops that share a
 * listener. Bind must succeed before Run, which serves on the calling thread and on one more
 * thread per further loop until Stop. Bytes go from ReadInput to TakeRequest, which cuts out a
 * whole request, has the route table answer it in memory and hands the result to Answer and
 * WriteOutput. A connection stays with one loop and is touched on that loop's thread; other
 * threads go through the loop's Mailbox. Loop::Enter moves it between phases and sets the deadline
 * that Expire enforces.
 */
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
#include <mutex>
#include <optional>
#include <string_view>

namespace services {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLinger{2000};  // reading what a refused client still sends
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// The request as the routes read it, and their answer.
class Exchange : public httplib::Stream {
public:
    // Keeps references to the request and the remote address, so both must outlive the exchange;
    // the local address is copied.
    Exchange(const std::string& request, const std::string& remoteIp, int remotePort,
             const std::string& localIp, int localPort)
        : in_(request),
          remoteIp_(remoteIp),
          localIp_(localIp),
          remotePort_(remotePort),
          localPort_(localPort) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    // Returns 0 once the whole request has been handed out, which a reader takes as the end of the
    // input.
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
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remoteIp_, port = remotePort_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = localIp_, port = localPort_;
    }
    // No socket: the routes never wait on one.
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string out;

private:
    const std::string& in_;
    size_t at_ = 0;
    const std::string &remoteIp_, localIp_;
    int remotePort_, localPort_;
};

// The request a loop is answering on this thread, for HoldAnswer.
struct Answering {
    // Held without its type; HoldAnswer casts it back to Mailbox, so nothing else may be put here.
    std::shared_ptr<void> mailbox;
    int fd = -1;
    std::uint64_t serial = 0;
    bool held = false;
    // Empty while no release has come, otherwise the release's `send`: true sends the answer,
    // false turns it into a 500.
    std::optional<bool> settled;  // released before the route returned
};
// Set by TakeRequest just around the route's call; null tells HoldAnswer that no request is being
// answered on this thread.
thread_local Answering* current = nullptr;

// Compares without regard to case; the casts keep bytes above 127 from reaching tolower as
// negative values, which is undefined.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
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

// Walks the lines after the request line. For "GET / HTTP/1.1\r\nHost: a\r\n", `at` starts at 14,
// the line is the 7 characters from 16, and `at` moves to 23; 23 + 2 equals the size of 25, so the
// walk ends.
Framing ReadFraming(std::string_view head) {
    Framing f;
    int lengths = 0;
    size_t at = head.find("\r\n");
    while (at != std::string_view::npos && at + 2 < head.size()) {
        size_t end = head.find("\r\n", at + 2);
        std::string_view line =
            head.substr(at + 2, end == std::string_view::npos ? end : end - at - 2);
        at = end;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
        if (SameLetters(name, "Content-Length")) {
            ++lengths;
            // Digits only, so no sign or inner space passes; 18 of them stay below 2^64, so stoull
            // cannot throw for range.
            if (value.empty() || value.size() > 18 ||
                value.find_first_not_of("0123456789") != std::string_view::npos) {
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
    // A repeated Content-Length is refused even when the values agree.
    if (lengths > 1) f.status = 400;
    return f;
}

// Builds a complete answer that announces the close Refuse will carry out. The length counts the
// added newline: "the server could not answer" has 27 characters and is sent as 28.
std::string CannedAnswer(int status, const char* reason) {
    const char* phrase = status == 400   ? "Bad Request"
                         : status == 411 ? "Length Required"
                         : status == 413 ? "Payload Too Large"
                         : status == 431 ? "Request Header Fields Too Large"
                         : status == 500 ? "Internal Server Error"
                                         : "Service Unavailable";
    std::string body = std::string(reason) + "\n";
    return "HTTP/1.1 " + std::to_string(status) + " " + phrase +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

// Held: the answer is made and waits for its release (HoldAnswer).
enum class Phase { Handshake, Idle, Request, Writing, Lingering, Held, Count, Closed };

// All the state of one client. The loop's `connections` owns it, while the phase lists hold plain
// pointers to it.
struct HttpFront::Connection {
    Loop* loop = nullptr;
    int fd = -1;
    SSL* ssl = nullptr;
    Phase phase = Phase::Handshake;
    // Its place in the current phase's list, so that Enter and Close can take it out without a
    // search.
    std::list<Connection*>::iterator where;
    Clock::time_point deadline;
    std::string in, out;
    // `outAt` counts the bytes of `out` already sent. `headEnd` is npos until the blank line after
    // the header is found, and `scanned` is how much of `in` has been searched for it.
    size_t outAt = 0, headEnd = std::string::npos, scanned = 0;
    Framing framing;
    bool continueSent = false, closeAfter = false, peerDone = false;
    int served = 0;
    std::string held;  // the answer waiting for its release
    bool heldClose = false;
    // Tells a release meant for this answer from one meant for an earlier request on the same
    // descriptor.
    std::uint64_t heldSerial = 0;
    std::string remoteIp;
    int remotePort = 0;
};

// What other threads hand a loop: answers released off the loop and connections another loop
// accepted for it, with the eventfd that wakes the loop for them. Shared with the releases
// still out, so one that comes after the front is gone finds it.
struct HttpFront::Mailbox {
    // Names the connection by descriptor and serial, not by pointer, since it may be closed before
    // the loop reads this.
    struct Released {
        int fd;
        std::uint64_t serial;
        bool send;
    };
    struct Arrived {
        int fd;
        sockaddr_storage from;
    };
    std::mutex mutex;
    std::vector<Released> released;
    std::vector<Arrived> arrived;
    int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Sockets handed over but never adopted have no other owner, so they are closed here.
    ~Mailbox() {
        for (const auto& a : arrived) close(a.fd);
        if (wake >= 0) close(wake);
    }
    // Callable from any thread. `first` is worked out under the lock before the item goes in: only
    // the post that finds both lists empty writes the eventfd, as later ones are picked up by the
    // same Deliver.
    template <class Item>
    void Post(std::vector<Item> Mailbox::*list, Item item) {
        bool first = false;
        {
            std::lock_guard lock(mutex);
            first = released.empty() && arrived.empty();
            (this->*list).push_back(item);
        }
        std::uint64_t one = 1;
        if (first) [[maybe_unused]] auto n = write(wake, &one, sizeof one);
    }
};

// One event loop: its epoll, the connections it took, and those by phase; each phase's list is
// in the order of its deadlines, since a deadline is the entry time plus the phase's fixed span.
struct HttpFront::Loop {
    int epoll = -1;
    std::vector<std::unique_ptr<Connection>> connections;  // by descriptor
    std::vector<std::unique_ptr<Connection>> closed;       // freed after each round of events
    std::array<std::list<Connection*>, static_cast<size_t>(Phase::Count)> lists;
    std::array<std::chrono::milliseconds, static_cast<size_t>(Phase::Count)> spans{};
    // Atomic because an accepting loop reads the counts of the others and raises the one it picks.
    std::atomic<std::size_t> open{0};  // with those handed to it and not yet taken
    std::size_t limit = 0;
    std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
    std::uint64_t serials = 0;  // one per request answered
    std::thread thread;

    std::list<Connection*>& Of(Phase p) { return lists[static_cast<size_t>(p)]; }
    // Moves a connection to the end of a phase's list and starts that phase's time anew. `fresh`
    // is for one that is in no list yet, whose `where` must not be erased.
    void Enter(Connection& c, Phase p, bool fresh = false) {
        if (!fresh) Of(c.phase).erase(c.where);
        c.phase = p;
        c.deadline = Clock::now() + spans[static_cast<size_t>(p)];
        c.where = Of(p).insert(Of(p).end(), &c);
    }
};

HttpFront::HttpFront(RouteTable& routes, SSL_CTX* tls, FrontLimits limits)
    : routes_(routes), tls_(tls), limits_(limits) {}

// Threads are joined before the descriptors they wait on are closed. Each mailbox closes its own
// eventfd when its last holder lets go.
HttpFront::~HttpFront() {
    Stop();
    for (auto& loop : loops_) {
        if (loop->thread.joinable()) loop->thread.join();
        if (loop->epoll >= 0) close(loop->epoll);
    }
    for (int fd : {listener_, wake_})
        if (fd >= 0) close(fd);
}

// Takes a numeric address only, as AI_NUMERICHOST rules out name lookups; anything else fails with
// EINVAL. On failure errno tells the caller why.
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
    bool ok =
        listener_ >= 0 && setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
        bind(listener_, found->ai_addr, found->ai_addrlen) == 0 && listen(listener_, 4096) == 0;
    freeaddrinfo(found);
    if (!ok) {
        // close may overwrite errno, so the code of the failed call is kept and put back.
        int code = errno;
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
        errno = code;
        return false;
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // Asks the socket for its address: with port 0 the system picks the port, and port_ must hold
    // the real one.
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
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    for (int i = 0; i < std::max(1, limits_.loops); ++i) {
        auto loop = std::make_unique<Loop>();
        loop->epoll = epoll_create1(EPOLL_CLOEXEC);
        // The limit is shared out evenly, at least one each: 1000 connections over 4 loops give
        // 250 per loop.
        loop->limit = std::max<size_t>(
            1, limits_.connectionLimit / static_cast<size_t>(std::max(1, limits_.loops)));
        auto& spans = loop->spans;
        spans[static_cast<size_t>(Phase::Handshake)] = limits_.handshake;
        spans[static_cast<size_t>(Phase::Idle)] = limits_.idle;
        spans[static_cast<size_t>(Phase::Request)] = limits_.request;
        spans[static_cast<size_t>(Phase::Writing)] = limits_.write;
        spans[static_cast<size_t>(Phase::Lingering)] = kLinger;
        // A held answer gets the same time as a write; if no release comes by then, Expire closes
        // the connection.
        spans[static_cast<size_t>(Phase::Held)] = limits_.write;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLEXCLUSIVE;  // one loop wakes for each new connection
        ev.data.fd = listener_;
        epoll_ctl(loop->epoll, EPOLL_CTL_ADD, listener_, &ev);
        // Level-triggered, unlike the connections: wake_ stays readable after Stop, so a loop that
        // was busy at that moment still sees it on its next wait.
        ev.events = EPOLLIN;
        ev.data.fd = wake_;
        epoll_ctl(loop->epoll, EPOLL_CTL_ADD, wake_, &ev);
        ev.data.fd = loop->mailbox->wake;
        epoll_ctl(loop->epoll, EPOLL_CTL_ADD, loop->mailbox->wake, &ev);
        loops_.push_back(std::move(loop));
    }
    return true;
}

// Blocks until Stop. Loop 0 runs on the caller's thread, so Bind must have filled loops_ first.
void HttpFront::Run() {
    for (size_t i = 1; i < loops_.size(); ++i)
        loops_[i]->thread = std::thread([this, i] { Serve(*loops_[i]); });
    running_ = true;
    Serve(*loops_[0]);
    for (size_t i = 1; i < loops_.size(); ++i) loops_[i]->thread.join();
    running_ = false;
}

void HttpFront::Serve(Loop& loop) {
    std::array<epoll_event, 256> events;
    while (!stopping_) {
        // Waits at most 100 ms, so that deadlines are checked on a quiet loop too. A failed wait
        // gives -1 and the round handles no events.
        int n = epoll_wait(loop.epoll, events.data(), static_cast<int>(events.size()), 100);
        for (int i = 0; i < n && !stopping_; ++i) {
            int fd = events[i].data.fd;
            if (fd == listener_)
                Accept(loop);
            else if (fd == loop.mailbox->wake)
                Deliver(loop);
            else if (fd != wake_ && static_cast<size_t>(fd) < loop.connections.size() &&
                     loop.connections[fd])
                OnEvent(*loop.connections[fd], events[i].events);
        }
        Expire(loop);
        loop.closed.clear();
    }
    // Close empties the slot but does not resize the vector, so the walk stays valid.
    for (auto& c : loop.connections)
        if (c) Close(*c);
    loop.closed.clear();
}

void HttpFront::Stop() {
    stopping_ = true;
    if (wake_ >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto r = write(wake_, &one, sizeof one);  // never read: wakes every loop
    }
}

// Takes at most 64 connections per wake, so that a burst does not starve the loop's other clients;
// the level-triggered listener reports the rest again.
void HttpFront::Accept(Loop& loop) {
    for (int i = 0; i < 64; ++i) {
        sockaddr_storage from{};
        socklen_t size = sizeof from;
        int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&from), &size,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: the longest idle connection makes room for the next one.
            if ((errno == EMFILE || errno == ENFILE) && EvictIdle(loop)) continue;
            return;
        }
        // The loop holding the fewest connections takes it, so that clients seldom share a
        // loop and wait on each other's answers.
        Loop* target = &loop;
        // A tie stays with the accepting loop, which saves the hand-over.
        for (const auto& other : loops_)
            if (other->open < target->open) target = other.get();
        // Counted before the hand-over, so that other accepting loops already see it. Adopt takes
        // it back on a refusal, Close at the end.
        ++target->open;
        if (target == &loop) Adopt(loop, fd, from);
        else target->mailbox->Post(&Mailbox::arrived, Mailbox::Arrived{fd, from});
    }
}

// Runs on the loop that will own the socket. `open` already includes the newcomer: with a limit of
// 250 it is the 251st that must evict another or be refused.
void HttpFront::Adopt(Loop& loop, int fd, const sockaddr_storage& from) {
    if (loop.open > loop.limit && !EvictIdle(loop)) {
        close(fd);  // every connection is at work: refuse rather than queue
        --loop.open;
        return;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Grows past the descriptor to resize seldom: descriptor 5000 gives 6024 slots. Growth moves
    // the owning pointers, not the connections, so the phase lists stay valid.
    if (loop.connections.size() <= static_cast<size_t>(fd)) loop.connections.resize(fd + 1024);
    auto c = std::make_unique<Connection>();
    c->loop = &loop;
    c->fd = fd;
    char text[INET6_ADDRSTRLEN] = {};
    if (from.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&from);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        c->remotePort = ntohs(a->sin6_port);
    } else {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&from);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        c->remotePort = ntohs(a->sin_port);
    }
    c->remoteIp = text;
    if (tls_) {
        c->ssl = SSL_new(tls_);
        SSL_set_fd(c->ssl, fd);
        SSL_set_accept_state(c->ssl);
    }
    loop.Enter(*c, tls_ ? Phase::Handshake : Phase::Idle, true);
    // Edge-triggered, for the connection's whole life: each handler reads or writes until
    // the socket would block, and no request changes what is watched.
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.fd = fd;
    // Adding a socket that is already readable reports it at the next wait, so bytes that came
    // before this call are not missed.
    epoll_ctl(loop.epoll, EPOLL_CTL_ADD, fd, &ev);
    loop.connections[fd] = std::move(c);
}

// Closes the connection that has waited longest without a request under way, or returns false when
// there is none. Connections in the other phases are left alone.
bool HttpFront::EvictIdle(Loop& loop) {
    auto& idle = loop.Of(Phase::Idle);
    auto& greeting = loop.Of(Phase::Handshake);
    if (idle.empty() && greeting.empty()) return false;
    // Deadline minus span gives the entry time, as the two spans may differ. Say idle has deadline
    // 70 and span 60, a handshake 17 and 5: entered at 10 and 12, so the idle one goes although
    // its deadline is later.
    bool idleOlder =
        !idle.empty() && (greeting.empty() || idle.front()->deadline - limits_.idle <
                                                  greeting.front()->deadline - limits_.handshake);
    Close(*(idleOlder ? idle.front() : greeting.front()));
    return true;
}

void HttpFront::OnEvent(Connection& c, std::uint32_t events) {
    if (c.phase == Phase::Closed) return;
    if (events & EPOLLERR) return Close(c);
    switch (c.phase) {
        case Phase::Handshake:
            return Handshake(c);
        case Phase::Idle:
        case Phase::Request:
            return ReadInput(c);
        case Phase::Writing:
            return WriteOutput(c, true);
        case Phase::Lingering:
            return Linger(c);
        // A held connection ignores its events; Deliver reads what came meanwhile.
        default:
            return;
    }
}

void HttpFront::Handshake(Connection& c) {
    // SSL_get_error also looks at this thread's error queue, where an error left by another
    // connection would be taken for this one's.
    ERR_clear_error();
    int rc = SSL_do_handshake(c.ssl);
    if (rc == 1) {
        c.loop->Enter(c, Phase::Idle);
        return ReadInput(c);  // the request may have come with the last handshake bytes
    }
    int why = SSL_get_error(c.ssl, rc);
    // Wanting to read or write is no failure: the next edge on the socket brings the handshake
    // back here.
    if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) Close(c);
}

// Reads until the socket would block, as edge-triggered events demand, then has TakeRequest answer
// what is whole.
void HttpFront::ReadInput(Connection& c) {
    std::array<char, 16384> buffer;
    // More bytes than this always hold a whole request or one that TakeRequest refuses, since
    // neither header nor body may pass its own limit.
    const size_t most = limits_.headerLimit + limits_.bodyLimit;
    for (bool full = true; full;) {
        // Past `most` there is enough to judge; the rest waits in the socket until the
        // requests read so far are answered.
        full = false;
        while (!c.peerDone) {
            if (c.in.size() > most) {
                full = true;
                break;
            }
            ssize_t n;
            if (c.ssl) {
                ERR_clear_error();
                int rc = SSL_read(c.ssl, buffer.data(), static_cast<int>(buffer.size()));
                if (rc <= 0) {
                    int why = SSL_get_error(c.ssl, rc);
                    if (why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE) break;
                    // A clean end and a TLS failure are treated alike: reading stops, and what has
                    // arrived is still looked at.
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
            // The request's time starts at its first byte and later bytes do not extend it, so a
            // client sending slowly still has to finish in time.
            if (c.in.empty() && c.phase == Phase::Idle) c.loop->Enter(c, Phase::Request);
            c.in.append(buffer.data(), static_cast<size_t>(n));
        }
        size_t before = c.in.size();
        TakeRequest(c);
        // Goes round again only if requests were taken and the connection can still read. When the
        // answer is being written or held, those paths resume the reading.
        if (c.in.size() == before || (c.phase != Phase::Idle && c.phase != Phase::Request)) break;
    }
    // The peer sends no more, so an unfinished request cannot become whole.
    if (c.peerDone && (c.phase == Phase::Request || c.phase == Phase::Idle)) Close(c);
}

void HttpFront::TakeRequest(Connection& c) {
    // Requests one after another, as long as each answer goes out at once.
    while (!c.in.empty() && (c.phase == Phase::Idle || c.phase == Phase::Request)) {
        if (c.phase == Phase::Idle) c.loop->Enter(c, Phase::Request);
        if (c.headEnd == std::string::npos) {
            // The blank line may be split between two reads, so the search steps back 3 bytes:
            // after 100 scanned bytes it starts at 97.
            size_t from = c.scanned > 3 ? c.scanned - 3 : 0;
            size_t end = c.in.find("\r\n\r\n", from);
            c.scanned = c.in.size();
            if (end == std::string::npos) {
                if (c.in.size() > limits_.headerLimit)
                    Refuse(c, 431, "the request's header is too large");
                return;
            }
            // The limit counts the 4 closing bytes: with a limit of 8192, an `end` of 8189 makes
            // 8193 and is refused.
            if (end + 4 > limits_.headerLimit)
                return Refuse(c, 431, "the request's header is too large");
            c.headEnd = end + 4;
            // Keeps the last header's line end and drops the blank line, the form ReadFraming
            // walks.
            c.framing = ReadFraming(std::string_view(c.in).substr(0, end + 2));
            if (c.framing.status == 411)
                return Refuse(c, 411, "a body must come with its Content-Length");
            if (c.framing.status) return Refuse(c, 400, "the request's framing is not readable");
            if (c.framing.length > limits_.bodyLimit)
                return Refuse(c, 413, "the body is over the limit of this port");
        }
        size_t whole = c.headEnd + c.framing.length;
        if (c.in.size() < whole) {
            if (c.framing.expectContinue && !c.continueSent) {
                c.continueSent = true;  // small enough for any socket buffer
                if (c.ssl)
                    SSL_write(c.ssl, kContinue.data(), static_cast<int>(kContinue.size()));
                else
                    send(c.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL);
            }
            return;
        }
        // Cuts out exactly one request; bytes behind it stay in `in` as the start of the next, for
        // which the search state is reset.
        std::string request = c.in.substr(0, whole);
        c.in.erase(0, whole);
        c.headEnd = std::string::npos;
        c.scanned = 0;
        // The request that reaches keepAliveMax gets the last answer, and so does one whose client
        // has ended its side.
        bool close = ++c.served >= limits_.keepAliveMax || c.peerDone;
        Exchange exchange(request, c.remoteIp, c.remotePort, localIp_, port_);
        Answering answering{c.loop->mailbox, c.fd, ++c.loop->serials, false, std::nullopt};
        current = &answering;
        bool answered = routes_.Answer(exchange, close, close);
        current = nullptr;
        std::string answer = std::move(exchange.out);
        // The client already got this interim line while its body was awaited, so a second one
        // written by the routes is cut off.
        if (c.continueSent && answer.compare(0, kContinue.size(), kContinue) == 0)
            answer.erase(0, kContinue.size());
        c.continueSent = false;
        // Without an answer there is nothing to send, so the connection just closes.
        if (!answered || answer.empty()) return Close(c);
        // Held and not yet released: the answer is parked, and the loop goes on serving its other
        // connections.
        if (answering.held && !answering.settled) {
            c.held = std::move(answer);
            c.heldClose = close;
            c.heldSerial = answering.serial;
            return c.loop->Enter(c, Phase::Held);
        }
        if (answering.held && !*answering.settled) return Refuse(c, 500, "the server could not answer");
        Answer(c, std::move(answer), close);
    }
}

// For a route to call while it runs; on a thread that is answering nothing it returns an empty
// release. The release may be called from any thread, since it carries the mailbox, descriptor and
// serial and no pointer to the connection.
HttpFront::AnswerRelease HttpFront::HoldAnswer() {
    Answering* a = current;
    if (!a) return {};
    a->held = true;
    return [mailbox = std::static_pointer_cast<Mailbox>(a->mailbox), fd = a->fd, serial = a->serial](bool send) {
        // Released while the route still runs: the loop sends it on its return.
        if (current && current->mailbox == mailbox && current->serial == serial) current->settled = send;
        else mailbox->Post(&Mailbox::released, Mailbox::Released{fd, serial, send});
    };
}

void HttpFront::Deliver(Loop& loop) {
    std::uint64_t count = 0;
    // With the read first, an item posted before the swap is taken and at worst leaves an empty
    // wake. The other way round, the read could swallow the wake of an item posted after the swap
    // and leave it lying.
    [[maybe_unused]] auto n = read(loop.mailbox->wake, &count, sizeof count);  // before the list
    std::vector<Mailbox::Released> released;
    std::vector<Mailbox::Arrived> arrived;
    {
        std::lock_guard lock(loop.mailbox->mutex);
        released.swap(loop.mailbox->released);
        arrived.swap(loop.mailbox->arrived);
    }
    for (const auto& a : arrived) Adopt(loop, a.fd, a.from);
    for (const auto& r : released) {
        if (static_cast<size_t>(r.fd) >= loop.connections.size() || !loop.connections[r.fd]) continue;
        Connection& c = *loop.connections[r.fd];
        // The serial matters because the system reuses descriptors: the slot may hold a new client
        // or a later request. A second release of the same answer ends here too.
        if (c.phase != Phase::Held || c.heldSerial != r.serial) continue;  // closed meanwhile
        if (!r.send) {
            Refuse(c, 500, "the server could not answer");
            continue;
        }
        Answer(c, std::move(c.held), c.heldClose);
        // Events during Held were ignored and an edge does not repeat, so the input has to be read
        // now.
        if (c.phase == Phase::Idle) ReadInput(c);  // what came behind it
    }
}

// Tries to send at once. Afterwards the connection is Idle if everything went out, still Writing
// if the socket is full, or Lingering or Closed if it is ending; callers must check the phase.
void HttpFront::Answer(Connection& c, std::string answer, bool close) {
    c.out = std::move(answer);
    c.outAt = 0;
    c.closeAfter = close;
    c.loop->Enter(c, Phase::Writing);
    WriteOutput(c, false);
}

// Drops the buffered input, as nothing after a refused request is served, and ends the connection
// after the answer.
void HttpFront::Refuse(Connection& c, int status, const char* reason) {
    c.in.clear();
    Answer(c, CannedAnswer(status, reason), true);
}

// Sends from `outAt` on. When the socket is full it returns in Writing, and the next edge
// continues from there.
void HttpFront::WriteOutput(Connection& c, bool thenRead) {
    while (c.outAt < c.out.size()) {
        ssize_t n;
        if (c.ssl) {
            ERR_clear_error();
            int rc =
                SSL_write(c.ssl, c.out.data() + c.outAt, static_cast<int>(c.out.size() - c.outAt));
            if (rc <= 0) {
                int why = SSL_get_error(c.ssl, rc);
                if (why == SSL_ERROR_WANT_WRITE || why == SSL_ERROR_WANT_READ) return;
                return Close(c);
            }
            n = rc;
        } else {
            n = send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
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
        // Ends only the sending side, so the client sees the end of the answer while Linger can
        // still read.
        shutdown(c.fd, SHUT_WR);
        c.loop->Enter(c, Phase::Lingering);
        return Linger(c);
    }
    c.loop->Enter(c, Phase::Idle);
    // An answer that had to wait for the socket: the requests behind it were left waiting too.
    // (Otherwise the caller goes on with them.)
    if (thenRead) ReadInput(c);
}

// Throws away what still comes, straight from the socket even under TLS, as nobody reads it. It
// closes at the client's end of input, or Expire does so after kLinger.
void HttpFront::Linger(Connection& c) {
    std::array<char, 16384> buffer;
    for (;;) {
        ssize_t n = recv(c.fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Close(c);
    }
}

// Safe to repeat, as a closed connection returns at once. It must run on the owning loop's thread,
// since it changes that loop's lists and slots without a lock.
void HttpFront::Close(Connection& c) {
    if (c.phase == Phase::Closed) return;
    Loop& loop = *c.loop;
    int fd = c.fd;
    // Must come before the phase changes, because the phase names the list; Closed lies beyond
    // Count and has none.
    loop.Of(c.phase).erase(c.where);
    c.phase = Phase::Closed;
    epoll_ctl(loop.epoll, EPOLL_CTL_DEL, fd, nullptr);
    // SSL_free leaves the socket open, because SSL_set_fd does not pass on its ownership; the
    // close below is still needed.
    if (c.ssl) SSL_free(c.ssl);
    c.ssl = nullptr;
    close(fd);
    --loop.open;
    // Freed after this round of events: callers up the stack may still look at it.
    loop.closed.push_back(std::move(loop.connections[fd]));
}

// Each list is ordered by deadline, so the check stops at the first connection that still has
// time. Close removes the front, which moves the loop on.
void HttpFront::Expire(Loop& loop) {
    auto now = Clock::now();
    for (Phase p :
         {Phase::Handshake, Phase::Idle, Phase::Request, Phase::Writing, Phase::Lingering, Phase::Held}) {
        auto& list = loop.Of(p);
        while (!list.empty() && list.front()->deadline <= now) Close(*list.front());
    }
}

}  // namespace services
