#pragma once
// Requests to this machine (127.0.0.0/8, ::1, localhost) made without libcurl: plain HTTP/1.1 is
// spoken here in full; for https:// only the connection is opened here and then handed to the TLS
// client. A run that only meets refused or plain loopback connections never loads libcurl or libssl.

#include <sys/socket.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace net::detail {

struct LoopbackAddress {
    bool tls = false;
    sockaddr_storage address{};
    socklen_t length = 0;
    std::string host;    // for the Host header: "127.0.0.1:8470", "[::1]:80"
    std::string target;  // the path and query, at least "/"
};

// The address when `url` is an http:// or https:// one on this machine, with no user part and a
// plain path; nothing otherwise (the request then goes to libcurl).
std::optional<LoopbackAddress> ParseLoopback(std::string_view url);

// The reply when `bytes` (everything received so far) holds a whole one, or when it can no longer
// become one; nothing while more is needed. `closed`: the server has closed the connection.
std::optional<HttpResult> ParseReply(std::string_view bytes, bool closed, std::size_t maxReplyBytes);

// Fills in the error of a reply with a 4xx/5xx status ("HTTP error 404"), as for every request.
void MarkErrorStatus(HttpResult& result);

struct LoopbackTask {
    HttpRequest request;
    LoopbackAddress where;
    // Worker thread. Called once with the result, or for https:// with the connected socket
    // (then owned by the callee) and the seconds left of the request's time.
    std::function<void(HttpResult)> done;
    std::function<void(int socket, double secondsLeft)> connected;
};

// Opens the connection on the calling thread without waiting: a connection this machine refuses
// at once finishes the task there. Everything else goes to the loopback worker thread (started
// on first use).
void SendLoopback(LoopbackTask task);

}  // namespace net::detail
