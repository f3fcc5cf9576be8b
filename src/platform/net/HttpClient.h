#pragma once
// HTTP requests driven by one worker thread (libcurl's multi interface).
//
//   auto request = net::HttpRequest::Post(url, body, {{"Content-Type", "text/plain"}});
//   auto op = net::HttpClient::Send(std::move(request), [](const net::HttpResult& r) { ... });
//
// or, from a routine (keep the operation in a local: see Routine.h on co_await temporaries):
//
//   auto op = net::HttpClient::Send(net::HttpRequest::Get(url));
//   co_await op;
//   if (op->Result().Succeeded()) ...
//
// Only http:// and https:// addresses are taken, and redirects are never followed. The result
// is handed to the main thread of the world that sent the request and applied at the start of
// its next frame: the callback runs there, and the operation reads as done from then on. The
// result of a request whose world has gone is dropped (its callback is then released, never run,
// on the worker thread).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Routine.h"

namespace net {

// Receives the server's leaf certificate (DER bytes) during the TLS handshake; false refuses it.
using CertificateCheck = std::function<bool(std::span<const std::uint8_t> certificateDer)>;
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    HttpHeaders headers;
    std::string body;             // sent as it is with POST
    double timeoutSeconds = 30;   // the whole request, connection included
    std::size_t maxReplyBytes = 8 * 1024 * 1024;  // a longer reply fails the request
    /// Called on the network worker thread, inside the TLS handshake, before any byte of the
    /// request is sent. It replaces the usual chain and host-name checks: the check alone decides.
    /// A refusal fails the handshake and the request. It must not touch the engine. A request with
    /// a check takes https:// only and always opens its own connection.
    CertificateCheck certificateCheck;

    static HttpRequest Get(std::string url);
    static HttpRequest Post(std::string url, std::string body, HttpHeaders headers = {});
};

struct HttpResult {
    long status = 0;    // the HTTP status, 0 when no reply came
    std::string body;   // the reply's body as it came (also for error statuses)
    std::string error;  // empty for a 1xx-3xx reply; otherwise why the request failed
    bool certificateRefused = false;  // the certificate check refused the server
    bool Succeeded() const { return error.empty(); }
};

class HttpOperation;
namespace detail {
void Complete(HttpOperation& op, HttpResult result);
}

// A request in flight; done once its result has reached the main thread.
class HttpOperation final : public engine::Operation {
public:
    bool IsDone() const override { return done_; }
    const HttpResult& Result() const { return result_; }

private:
    friend void detail::Complete(HttpOperation& op, HttpResult result);
    bool done_ = false;
    HttpResult result_;
};

// The TLS back end of the libcurl in use ("OpenSSL/3.0.13"), as libcurl names it.
std::string TlsBackend();
// Why requests with a certificate check cannot be made with that back end (the check runs inside
// OpenSSL's handshake), or nothing when they can. Such requests are refused, never sent unchecked.
std::optional<std::string> PinningProblem(std::string_view tlsBackend);

// True for an http:// or https:// address on this machine (127.0.0.0/8, [::1], localhost).
bool IsLoopbackUrl(std::string_view url);

class HttpClient {
public:
    using Callback = std::function<void(const HttpResult&)>;

    /// Main thread of a running world. Hands the request to the worker and returns at once;
    /// `onDone` (if any) runs on the main thread when the result is there. Refused addresses
    /// (other schemes, http:// with a certificate check) fail the same way, in the next frame.
    static std::shared_ptr<HttpOperation> Send(HttpRequest request, Callback onDone = {});

    // Requests handed to the worker and not finished yet (any thread).
    static std::size_t InFlight();
};

}  // namespace net
