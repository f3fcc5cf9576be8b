#pragma once
// A crowd of bad clients for chroma-services, run as a child process of the benchmark: idle
// connections that never send a byte, and slow clients that send one more header line (HTTP)
// or one more byte of a TLS greeting (HTTPS) every few seconds. Whatever the server closes is
// opened again, so the crowd stays at its size.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace crowd {

struct Size {
    int httpPort = 0, httpsPort = 0, idle = 5000, slow = 100;
    int dripSeconds = 4;
};

inline int Open(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);  // in progress; poll sees the outcome
    return fd;
}

// The crowd's own loop; never returns.
[[noreturn]] inline void Run(const Size& size) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    struct Member {
        int fd, port;
        bool slow, tls;
        int sent = 0;
    };
    std::vector<Member> members;
    for (int i = 0; i < size.idle; ++i) {
        int port = i % 2 ? size.httpsPort : size.httpPort;
        members.push_back({Open(port), port, false, port == size.httpsPort});
    }
    for (int i = 0; i < size.slow; ++i) {
        int port = i % 2 ? size.httpsPort : size.httpPort;
        members.push_back({Open(port), port, true, port == size.httpsPort});
    }
    std::vector<pollfd> polls(members.size());
    auto nextDrip = std::chrono::steady_clock::now();
    for (;;) {
        for (size_t i = 0; i < members.size(); ++i) polls[i] = {members[i].fd, POLLIN, 0};
        poll(polls.data(), polls.size(), 100);
        for (size_t i = 0; i < members.size(); ++i) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[512];
            if (recv(members[i].fd, buffer, sizeof buffer, 0) > 0) continue;
            close(members[i].fd);
            members[i].fd = Open(members[i].port);
            members[i].sent = 0;
        }
        if (std::chrono::steady_clock::now() < nextDrip) continue;
        nextDrip += std::chrono::seconds(size.dripSeconds);
        for (auto& m : members) {
            if (!m.slow) continue;
            std::string piece;
            if (m.tls) piece = std::string(1, m.sent == 0 ? '\x16' : m.sent < 3 ? '\x03' : '\x01');
            else piece = m.sent == 0 ? "GET /api/health HTTP/1.1\r\n" : "X-Slow-" + std::to_string(m.sent) + ": 1\r\n";
            send(m.fd, piece.data(), piece.size(), MSG_NOSIGNAL);
            ++m.sent;
        }
    }
}

// Starts the crowd as a child process (this program again, told by its environment to be the
// crowd); stopped when the value goes.
class Child {
public:
    explicit Child(const Size& size) {
        std::string crowd = "CHROMA_BENCH_CROWD=" + std::to_string(size.httpPort) + "," + std::to_string(size.httpsPort) +
                           "," + std::to_string(size.idle) + "," + std::to_string(size.slow) + "," +
                           std::to_string(size.dripSeconds);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(crowd.data());
        env.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        posix_spawn(&pid_, self, nullptr, nullptr, argv, env.data());
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

private:
    pid_t pid_ = 0;
};

// Runs the crowd instead of the program when the environment says so.
inline const bool kIsCrowd = [] {
    const char* crowd = std::getenv("CHROMA_BENCH_CROWD");
    if (!crowd) return false;
    Size size;
    if (std::sscanf(crowd, "%d,%d,%d,%d,%d", &size.httpPort, &size.httpsPort, &size.idle, &size.slow,
                    &size.dripSeconds) == 5)
        Run(size);
    std::_Exit(2);
}();

}  // namespace crowd
