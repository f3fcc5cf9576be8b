#pragma once
// Loopback servers and a self-made TLS identity for the network tests.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/HeadlessRunner.h"

namespace nettest {

// A key and a self-signed certificate for 127.0.0.1, made at once: an elliptic-curve key (quick
// to make), or RSA of `rsaBits` bits. Pinning compares the key bits whatever their kind.
struct TlsIdentity {
    explicit TlsIdentity(int rsaBits = 0);
    ~TlsIdentity();
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;

    std::string CertificateDer() const;
    // The key as pinning compares it (for RSA the PKCS#1 RSAPublicKey DER), upper-case hex.
    std::string PublicKeyHex() const;

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

// A cpp-httplib server (HTTPS when given an identity) on an ephemeral loopback port.
class TestServer {
public:
    explicit TestServer(const TlsIdentity* identity = nullptr);
    ~TestServer();
    httplib::Server& Http() { return *server_; }
    // Call after the routes are set. `keepAlive`: requests one connection may carry.
    void Start(int keepAlive = 1);
    int Port() const { return port_; }
    std::string Url(const std::string& path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool https_ = false;
};

// A loopback socket that takes connections into its backlog and never answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Steps frames until `done` holds or `seconds` of real time have gone.
bool StepUntil(engine::HeadlessRunner& run, const std::function<bool()>& done, double seconds = 10);

}  // namespace nettest
