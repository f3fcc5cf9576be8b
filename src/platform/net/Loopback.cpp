/*
 * A small HTTP/1.1 client for this machine's own addresses, on non-blocking sockets and one
 * polling thread. A URL is parsed into a ready socket address, the connection is opened on the
 * caller's thread, and whatever is not over at once goes to the worker. There an exchange moves
 * from connecting through sending to receiving, and the bytes received are parsed again from the
 * start after each read until a result comes out. A TLS exchange leaves once connected, its socket
 * passed to the task's callback. Shutdown closes the remaining sockets without calling back.
 */
#include "platform/net/Loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace net::detail {

namespace {

using Clock = std::chrono::steady_clock;

// Limits the reply's head, whether complete or still arriving; maxReplyBytes covers the body
// alone.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Visible ASCII only. The authority and target are copied into the request's head, where a space
// or line break would change its meaning.
bool Plain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// True only if the whole text is one number that fits: "80x", " 80" and "" fail. `out` may be
// written even on failure ("80x" leaves 80), so test the result before using it.
template <typename Number>
bool ReadNumber(std::string_view text, Number& out, int base = 10) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return error == std::errc() && end == text.data() + text.size();
}

HttpResult Failure(std::string error, long status = 0) {
    HttpResult result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

std::string TooLong(std::size_t maxReplyBytes) {
    return "The reply is longer than " + std::to_string(maxReplyBytes) + " bytes";
}

// A chunked body: the decoded bytes when complete, an error, or nothing while more is needed.
std::optional<HttpResult> Dechunk(std::string_view body, bool closed, std::size_t maxReplyBytes, long status) {
    HttpResult result;
    result.status = status;
    while (true) {
        const std::size_t line = body.find("\r\n");
        if (line == std::string_view::npos) break;
        std::string_view size = body.substr(0, line);
        // Drops a chunk extension: "1a;name=x" is read as 1a, which is 26 bytes.
        size = Trim(size.substr(0, size.find(';')));
        std::size_t length = 0;
        if (!ReadNumber(size, length, 16)) return Failure("The reply's chunked body is malformed", status);
        // The length is tested alone first, so a huge chunk size cannot wrap the sum, nor the
        // length + 2 further down.
        if (length > maxReplyBytes || result.body.size() + length > maxReplyBytes)
            return Failure(TooLong(maxReplyBytes), status);
        if (length == 0) return result;  // trailers are not read: the connection closes after
        // The subtraction cannot go below zero, since find saw both bytes of the line end. The
        // extra 2 is the line end after the chunk's data.
        if (body.size() - line - 2 < length + 2) break;
        result.body.append(body.substr(line + 2, length));
        // For "5\r\nhello\r\n", line is 1 and length is 5, so 1 + 2 + 5 + 2 = 10 bytes go.
        body.remove_prefix(line + 2 + length + 2);
    }
    if (closed) return Failure("The server closed the connection before the whole reply", status);
    // What was decoded so far is dropped; the next call starts again from the whole body.
    return std::nullopt;
}

}  // namespace

// Nothing means the address is not handled here, and HttpClient::Send then gives the request to
// libcurl. Doubtful forms can therefore be turned down without failing the request.
std::optional<LoopbackAddress> ParseLoopback(std::string_view url) {
    LoopbackAddress where;
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::nullopt;
    if (EqualNoCase(url.substr(0, scheme), "https")) {
        where.tls = true;
    } else if (!EqualNoCase(url.substr(0, scheme), "http")) {
        return std::nullopt;
    }
    url.remove_prefix(scheme + 3);
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#"), url.size());
    std::string_view authority = url.substr(0, authorityEnd);
    // Path and query, without the fragment, which is not sent to servers. The target made from it
    // begins with a slash: "" becomes "/" and "?a=1" becomes "/?a=1".
    std::string_view rest = url.substr(authorityEnd);
    rest = rest.substr(0, rest.find('#'));
    // Text before an '@' is user information, not the host, so such an address must not be judged
    // by how it begins.
    if (!Plain(authority) || !Plain(rest) || authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view host = authority;
    std::string_view port;
    // Brackets keep the colons of an IPv6 address apart from the port's. In "[::1]:8080" close is
    // 4, which gives host "::1" and port "8080".
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':') return std::nullopt;
            port = host.substr(close + 2);
        }
        host = host.substr(1, close - 1);
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    unsigned portNumber = where.tls ? 443 : 80;
    // An empty port, as in "localhost:", keeps the scheme's default. The range test comes before
    // the cast to 16 bits, which would turn 65616 into 80.
    if (!port.empty() && (!ReadNumber(port, portNumber) || portNumber == 0 || portNumber > 65535)) return std::nullopt;

    // inet_pton needs a terminated string, and the view points into the middle of the URL.
    const std::string hostText(host);
    if (authority.starts_with('[')) {
        sockaddr_in6 v6{};
        // ::1 is the one IPv6 address that passes; an IPv4 loopback address mapped into IPv6 does
        // not.
        if (inet_pton(AF_INET6, hostText.c_str(), &v6.sin6_addr) != 1 || !IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr))
            return std::nullopt;
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<uint16_t>(portNumber));
        std::memcpy(&where.address, &v6, sizeof v6);
        where.length = sizeof v6;
    } else {
        sockaddr_in v4{};
        if (EqualNoCase(host, "localhost")) {
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        } else if (inet_pton(AF_INET, hostText.c_str(), &v4.sin_addr) != 1 || (ntohl(v4.sin_addr.s_addr) >> 24) != 127) {
            return std::nullopt;
        }
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<uint16_t>(portNumber));
        std::memcpy(&where.address, &v4, sizeof v4);
        where.length = sizeof v4;
    }
    where.host = std::string(authority);
    where.target = rest.empty() ? "/" : rest.starts_with('?') ? "/" + std::string(rest) : std::string(rest);
    return where;
}

// Leaves an existing error alone. Status 399 adds nothing; 404 gives "HTTP error 404".
void MarkErrorStatus(HttpResult& result) {
    if (result.error.empty() && result.status >= 400) result.error = "HTTP error " + std::to_string(result.status);
}

// Keeps no state: it gets all bytes received so far and returns nothing while more are needed.
// Once `closed` is true every path returns a result, and the worker relies on that to end the
// exchange.
std::optional<HttpResult> ParseReply(std::string_view bytes, bool closed, std::size_t maxReplyBytes) {
    while (true) {
        const std::size_t headEnd = bytes.find("\r\n\r\n");
        if (headEnd == std::string_view::npos) {
            if (bytes.size() > kMaxHeaderBytes) return Failure("The reply's header is too long");
            if (closed) return Failure("The server closed the connection before the whole reply");
            return std::nullopt;
        }
        if (headEnd > kMaxHeaderBytes) return Failure("The reply's header is too long");
        std::string_view head = bytes.substr(0, headEnd);
        std::string_view body = bytes.substr(headEnd + 4);
        std::string_view statusLine = head.substr(0, head.find("\r\n"));
        long status = 0;
        // In "HTTP/1.1 200 OK" the space is at 8, the digits at 9 to 11 and the next space at 12.
        // The size is tested before the fixed positions are read; the reason phrase may be absent.
        if (!statusLine.starts_with("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ' ||
            !ReadNumber(statusLine.substr(9, 3), status) || status < 100 || status > 599 ||
            (statusLine.size() > 12 && statusLine[12] != ' '))
            return Failure("The reply is not HTTP");
        // If nothing has followed yet, the next turn finds no end of header and asks for more.
        if (status < 200) {  // an interim reply: the real one follows
            bytes = body;
            continue;
        }
        bool chunked = false;
        // Optional, because a length of 0 is a complete empty body while no length means reading
        // until the close.
        std::optional<std::size_t> length;
        // After the status line the rest begins with a line end. Each turn drops that pair and one
        // line, so the view shrinks until it is empty.
        for (std::string_view lines = head.substr(statusLine.size()); !lines.empty();) {
            if (lines.starts_with("\r\n")) lines.remove_prefix(2);
            const std::string_view line = lines.substr(0, lines.find("\r\n"));
            lines.remove_prefix(line.size());
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            const std::string_view name = Trim(line.substr(0, colon));
            const std::string_view value = Trim(line.substr(colon + 1));
            if (EqualNoCase(name, "Transfer-Encoding")) {
                // Only the last coding counts: "gzip, chunked" has 13 characters, and the 7 from
                // position 6 match.
                chunked = value.size() >= 7 && EqualNoCase(value.substr(value.size() - 7), "chunked");
            } else if (EqualNoCase(name, "Content-Length")) {
                std::size_t n = 0;
                // A repeated header is accepted if it agrees with the first; differing values
                // leave the body's end unclear.
                if (!ReadNumber(value, n) || (length && *length != n)) return Failure("The reply's length is malformed", status);
                length = n;
            }
        }
        // These statuses carry no body whatever the headers announce, so waiting for one could
        // last until the deadline.
        if (status == 204 || status == 304) {
            HttpResult result;
            result.status = status;
            return result;
        }
        // Chunked coding overrides Content-Length, as HTTP lays down.
        if (chunked) return Dechunk(body, closed, maxReplyBytes, status);
        // An announced length over the limit fails at once, before the body has arrived.
        if ((length && *length > maxReplyBytes) || body.size() > maxReplyBytes) return Failure(TooLong(maxReplyBytes), status);
        // With a length, the body is complete when that many bytes are there, and any beyond it
        // are cut off. Without one, only the close marks the end.
        if (length ? body.size() >= *length : closed) {
            HttpResult result;
            result.status = status;
            result.body = std::string(body.substr(0, length.value_or(body.size())));
            return result;
        }
        if (closed) return Failure("The server closed the connection before the whole reply", status);
        return std::nullopt;
    }
}

namespace {

// Builds the whole request in one string. "Connection: close" suits one exchange per connection
// and gives a reply without a length its end. Headers must have passed HeadersAreSafe, as they are
// copied in unchanged.
std::string RequestBytes(const LoopbackTask& task) {
    const HttpRequest& r = task.request;
    std::string out = r.method + " " + task.where.target + " HTTP/1.1\r\nHost: " + task.where.host +
                      "\r\nAccept: */*\r\nConnection: close\r\n";
    bool typed = false;
    for (const auto& [name, value] : r.headers) {
        typed = typed || EqualNoCase(name, "Content-Type");
        out += name + ": " + value + "\r\n";
    }
    if (r.method == "POST") {
        // The type libcurl also gives a POST by default, so both routes send the same.
        if (!typed) out += "Content-Type: application/x-www-form-urlencoded\r\n";
        out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body;
    } else {
        out += "\r\n";
    }
    return out;
}

// A line break in a name or value would begin another header line, and a colon in a name would
// move the split. The explicit 3 keeps the zero byte in the set, where a C string would end.
bool HeadersAreSafe(const HttpHeaders& headers) {
    auto safe = [](const std::string& s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos; };
    return std::all_of(headers.begin(), headers.end(), [&](const auto& h) {
        return !h.first.empty() && safe(h.first) && h.first.find(':') == std::string::npos && safe(h.second);
    });
}

// One request on one connection. The socket is -1 before it opens and after it is closed or handed
// on; `out` stays empty for TLS, and `sent` never passes its size.
struct Exchange {
    LoopbackTask task;
    int socket = -1;
    enum class Stage { Connecting, Sending, Receiving } stage = Stage::Connecting;
    std::string out;
    std::size_t sent = 0;
    std::string in;
    Clock::time_point started, deadline;
};

// Ends an exchange, which must not be stepped afterwards. The callback runs on the calling thread:
// the sender's from Open, the worker's from Step.
void Finish(Exchange& e, HttpResult result) {
    if (e.socket >= 0) close(std::exchange(e.socket, -1));
    MarkErrorStatus(result);
    e.task.done(std::move(result));
}

void ConnectFailed(Exchange& e, int error) {
    Finish(e, Failure("Failed to connect to " + e.task.where.host + ": " + std::strerror(error)));
}

// Opens the exchange's connection on the calling thread, which never waits here: a connection
// this machine refuses is told at once (nothing is listening on the port, the usual case with no
// chroma-services running), so such a request is over before it is under way. Null when the
// exchange is already finished.
std::unique_ptr<Exchange> Open(LoopbackTask task) {
    auto e = std::make_unique<Exchange>();
    e->started = Clock::now();
    e->deadline = e->started + std::chrono::milliseconds(static_cast<long long>(std::max(1.0, task.request.timeoutSeconds * 1000)));
    if (!HeadersAreSafe(task.request.headers)) {
        // The task has not moved into the exchange yet, so it reports through its own callback.
        task.done(Failure("Refused " + task.request.url + ": a header name or value is malformed"));
        return nullptr;
    }
    e->task = std::move(task);
    // For TLS, libcurl writes the request itself.
    if (!e->task.where.tls) e->out = RequestBytes(e->task);
    e->socket = socket(e->task.where.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (e->socket < 0) {
        Finish(*e, Failure(std::string("Cannot open a socket: ") + std::strerror(errno)));
        return nullptr;
    }
    if (connect(e->socket, reinterpret_cast<const sockaddr*>(&e->task.where.address), e->task.where.length) != 0) {
        // The usual answer of a non-blocking connect that is still under way; any other error is
        // final.
        if (errno != EINPROGRESS) {
            ConnectFailed(*e, errno);
            return nullptr;
        }
        // A zero timeout only looks at the present state. If the outcome is still open, or the
        // connection stands, the worker takes it from there.
        pollfd ready{e->socket, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        if (poll(&ready, 1, 0) == 1 && getsockopt(e->socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0) {
            ConnectFailed(*e, error);
            return nullptr;
        }
    }
    return e;
}

// One thread polls all exchanges together with an eventfd that other threads write to when they
// add work or stop it.
class Worker {
public:
    // The thread starts in the constructor body, when the members Run uses are all constructed.
    Worker() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { thread_ = std::thread([this] { Run(); }); }
    ~Worker() {
        stop_ = true;
        Wake();
        thread_.join();
        // After the join no other thread uses the lists. Exchanges still in them hold open
        // sockets, since finished ones have left.
        for (auto& e : active_) close(e->socket);
        for (auto& e : incoming_) close(e->socket);
        close(wake_);
    }

    static Worker& Get() {
        static Worker worker;
        return worker;
    }

    void Add(std::unique_ptr<Exchange> exchange) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(exchange));
        }
        Wake();
    }

private:
    void Wake() {
        // An eventfd takes an 8-byte number and adds it to its counter, so several wake-ups before
        // a read merge into one.
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(wake_, &one, sizeof one);
    }

    void Run() {
        std::vector<std::unique_ptr<Exchange>> arrived;
        std::vector<pollfd> polled;
        while (!stop_) {
            {
                std::lock_guard lock(mutex_);
                arrived.swap(incoming_);
            }
            for (auto& e : arrived) active_.push_back(std::move(e));
            arrived.clear();

            // Entry 0 is the eventfd, so exchange i sits at i + 1.
            polled.assign(1, pollfd{wake_, POLLIN, 0});
            int wait = 1000;
            const auto now = Clock::now();
            for (const auto& e : active_) {
                // A pending connect reports its end as writable, so connecting waits for the same
                // event as sending.
                const short events = e->stage == Exchange::Stage::Receiving ? POLLIN : POLLOUT;
                polled.push_back(pollfd{e->socket, events, 0});
                // Rounded up: with 0.4 ms left, rounding down would give a wait of 0 and spin
                // until the deadline. The clamp keeps the shortest wait so far and turns a passed
                // deadline into 0.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(e->deadline - now).count();
                wait = static_cast<int>(std::clamp<long long>(left, 0, wait));
            }
            poll(polled.data(), polled.size(), wait);
            if (polled[0].revents) {
                std::uint64_t count = 0;
                // Resets the counter, or the next poll would return at once. Add pushes before it
                // writes, so work behind a wake-up consumed here is found by the next swap.
                [[maybe_unused]] auto n = read(wake_, &count, sizeof count);
            }
            // Each exchange is stepped once; finished ones leave the list (the poll entries are
            // matched by position, so the list is rebuilt rather than edited in place).
            std::vector<std::unique_ptr<Exchange>> still;
            for (std::size_t i = 0; i < active_.size(); ++i)
                if (Step(*active_[i], polled[i + 1].revents)) still.push_back(std::move(active_[i]));
            active_.swap(still);
        }
    }

    // False once the exchange is over.
    bool Step(Exchange& e, short events) {
        const auto now = Clock::now();
        // Tested before the events, so a server that keeps sending a little at a time cannot
        // outlast the deadline.
        if (now >= e.deadline) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - e.started).count();
            Finish(e, Failure("Timed out after " + std::to_string(ms) + " ms with " + std::to_string(e.in.size()) +
                              " bytes received"));
            return false;
        }
        if (!events) return true;
        switch (e.stage) {
            case Exchange::Stage::Connecting: {
                int error = 0;
                socklen_t size = sizeof error;
                // Being writable says only that the connect is over; whether it worked is in
                // SO_ERROR.
                if (getsockopt(e.socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
                if (error != 0) {
                    ConnectFailed(e, error);
                    return false;
                }
                if (e.task.where.tls) {
                    const double left = std::chrono::duration<double>(e.deadline - now).count();
                    // Taken out of the exchange before the call: the callback owns the socket now,
                    // and nothing here may close it.
                    const int socket = std::exchange(e.socket, -1);
                    e.task.connected(socket, left);
                    return false;
                }
                e.stage = Exchange::Stage::Sending;
                // The socket is writable already, so the first send need not wait for another
                // poll.
                [[fallthrough]];
            }
            case Exchange::Stage::Sending: {
                // Without MSG_NOSIGNAL, a server that has closed would raise SIGPIPE and by
                // default end the process; this way it is an ordinary error.
                const ssize_t n = send(e.socket, e.out.data() + e.sent, e.out.size() - e.sent, MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    Finish(e, Failure(std::string("Cannot send the request: ") + std::strerror(errno)));
                    return false;
                }
                // A partial send moves the mark, and the rest goes out when the socket is writable
                // again.
                if (n > 0) e.sent += static_cast<std::size_t>(n);
                if (e.sent == e.out.size()) e.stage = Exchange::Stage::Receiving;
                return true;
            }
            case Exchange::Stage::Receiving: {
                // One read per step, so a long reply does not hold up the other exchanges. Poll
                // reports again while bytes remain.
                char buffer[16 * 1024];
                const ssize_t n = recv(e.socket, buffer, sizeof buffer, 0);
                if (n < 0) {
                    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
                    Finish(e, Failure(std::string("Cannot read the reply: ") + std::strerror(errno)));
                    return false;
                }
                e.in.append(buffer, static_cast<std::size_t>(n));
                // A read of 0 bytes is the server's close.
                if (auto result = ParseReply(e.in, n == 0, e.task.request.maxReplyBytes)) {
                    Finish(e, std::move(*result));
                    return false;
                }
                return true;
            }
        }
        return false;
    }

    int wake_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Exchange>> incoming_;
    std::vector<std::unique_ptr<Exchange>> active_;  // worker thread only
};

}  // namespace

// When Open finishes the exchange itself, the callback has run before this returns and the worker
// is not started for it.
void SendLoopback(LoopbackTask task) {
    if (auto exchange = Open(std::move(task))) Worker::Get().Add(std::move(exchange));
}

}  // namespace net::detail
