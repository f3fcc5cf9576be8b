/*
 * Supplies the servers, keys and waiting loop for the network tests. TlsIdentity makes a key with
 * a self-signed certificate, which TestServer uses to serve HTTPS; without one it serves plain
 * HTTP. Handlers are added first, then Start binds a port and listens on a thread that the
 * destructor stops and joins. SilentServer accepts nothing, and StepUntil runs frames until a
 * condition holds or time runs out.
 */
#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/rsa.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/engine/Text.h"

namespace nettest {

TlsIdentity::TlsIdentity(int rsaBits) {
    // A positive size gives an RSA key of that many bits, and 0 or less an elliptic curve key on
    // P-256.
    key = rsaBits > 0 ? EVP_RSA_gen(static_cast<unsigned>(rsaBits)) : EVP_EC_gen("P-256");
    cert = X509_new();
    if (!key || !cert) throw std::runtime_error("cannot make a test key");
    // Versions are counted from 0 in the certificate, so 2 stands for X.509 version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid from now on for 24 hours, given in seconds.
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, and the certificate is signed with its own key below.
    X509_set_issuer_name(cert, name);
    // Has to come after the other fields are set, because the signature covers them. The call
    // returns the signature's length, so 0 or less is a failure.
    if (X509_sign(cert, key, EVP_sha256()) <= 0) throw std::runtime_error("cannot sign a test certificate");
}

TlsIdentity::~TlsIdentity() {
    X509_free(cert);
    EVP_PKEY_free(key);
}

std::string TlsIdentity::CertificateDer() const {
    // Starting from null makes OpenSSL allocate the buffer, which is why it is released with
    // OPENSSL_free after the copy.
    unsigned char* der = nullptr;
    int n = i2d_X509(cert, &der);
    std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(n));
    OPENSSL_free(der);
    return out;
}

std::string TlsIdentity::PublicKeyHex() const {
    unsigned char* der = nullptr;
    int n = i2d_PublicKey(key, &der);
    // A failed encoding gives a count of 0 or less, which becomes an empty span and so an empty
    // string.
    std::string hex = engine::ToHex(std::span(der, static_cast<size_t>(n > 0 ? n : 0)), engine::HexDigits::Upper);
    OPENSSL_free(der);
    return hex;
}

TestServer::TestServer(const TlsIdentity* identity) : https_(identity != nullptr) {
    if (identity) server_ = std::make_unique<httplib::SSLServer>(identity->cert, identity->key);
    else server_ = std::make_unique<httplib::Server>();
}

void TestServer::Start(int keepAlive) {
    server_->set_keep_alive_max_count(keepAlive);  // 1: no idle connections to wait for when stopping
    server_->set_keep_alive_timeout(1);
    // Binding happens before the thread starts, so the port is known and a failure can be thrown
    // to the caller.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a test server");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
    // Stopping makes the listen call in the thread return; without it the join would wait forever.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string TestServer::Url(const std::string& path) const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

SilentServer::SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port is left at 0 for the system to choose and read back by getsockname. With no accept
    // call, connections wait in the queue, which is made long enough for many.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4096) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("cannot open a silent server");
    port_ = ntohs(a.sin_port);
}

SilentServer::~SilentServer() { close(fd_); }

bool StepUntil(engine::HeadlessRunner& run, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a frame. Each round sleeps for a millisecond to give other threads time, then steps
    // one frame so that finished work can be delivered.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        run.Step(1);
    }
    return true;
}

}  // namespace nettest
