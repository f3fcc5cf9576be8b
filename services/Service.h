#pragma once
// chroma-services as a whole: the key pair, the database, the HTTP server (dashboard, lookups,
// remote configuration, collectors, push), the HTTPS report server and the NTP responder, all
// on one loopback address.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HttpFront.h"
#include "Ntp.h"
#include "ReportIntake.h"
#include "ReportKey.h"
#include "Store.h"


namespace services {

struct ServiceOptions {
    std::filesystem::path dataDir;
    std::string host = "127.0.0.1";
    int httpPort = 8470, httpsPort = 8471, ntpPort = 8123;  // 0: any free port
    std::filesystem::path seedDir;                           // remote-config/*.json; empty: none
};

struct Ports {
    int http = 0, https = 0, ntp = 0;
};

// Whether a --host value is a loopback address literal (127.0.0.0/8 or ::1).
bool IsLoopbackLiteral(const std::string& host);

class Service {
public:
    // Opens the data folder: the key pair (made on first start), the database, the seeds.
    // Throws std::runtime_error with a message for the user.
    explicit Service(ServiceOptions options);
    ~Service();

    // Binds the three ports; false with `error` naming the port when one cannot be had.
    bool Bind(std::string* error);
    Ports BoundPorts() const { return ports_; }
    // Starts answering on background threads; returns once the servers run.
    void Start();
    // Stops every server and waits for their threads.
    void Stop();

    Store& Data() { return *store_; }

private:
    void Routes();
    void ReportRoutes();
    void SeedDocuments();

    ServiceOptions options_;
    ReportKeyFiles keys_;
    ReportCipher cipher_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<RouteTable> http_, https_;
    SSL_CTX* tls_ = nullptr;
    std::unique_ptr<HttpFront> httpFront_, httpsFront_;
    NtpResponder ntp_;
    Ports ports_;
    std::vector<std::thread> threads_;
};

}  // namespace services
