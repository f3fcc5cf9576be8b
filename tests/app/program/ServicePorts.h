#pragma once
// Where a settings profile sends the game's traffic to the local services, and ports that stand
// for services that are down or hanging.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace gametest {

// A loopback port that takes connections into its backlog and never answers; closed, a port
// where nothing listens.
class SilentPort {
public:
    explicit SilentPort(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
        if (listening) listen(fd_, 64);
        else Close();
    }
    ~SilentPort() { Close(); }
    int port = 0;

private:
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

struct Ports {
    int http, https, ntp;
};

// Every loopback address of the profile moved to `ports`: "127.0.0.1:8470" and ":8471" in texts,
// the time servers' port 8123.
inline void MovePorts(nlohmann::ordered_json& j, const Ports& ports) {
    if (j.is_object() || j.is_array()) {
        for (auto& [key, value] : j.items()) {
            if (key == "port" && value == 8123) value = ports.ntp;
            else MovePorts(value, ports);
        }
    } else if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (auto [from, to] : {std::pair{":8470", ports.http}, std::pair{":8471", ports.https}})
            for (size_t at; (at = s.find(std::string("127.0.0.1") + from)) != std::string::npos;)
                s.replace(at + 9, 5, ":" + std::to_string(to));
        j = s;
    }
}

}  // namespace gametest
