#pragma once
// The report server's key pair in the data folder: an RSA-4096 private key (report-key.pem,
// mode 0600), a self-signed certificate (report-cert.pem) and the pin (report-key.pin): the
// certificate's subject public key bits as upper-case hex, the form the game pins.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace services {

class KeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReportKeyFiles {
    std::filesystem::path key, certificate, pin;
    std::string pinText;  // 1052 hex digits
};

// Loads the key pair, or makes it on first start (under a lock, so two programs starting on one
// folder make one key). A key file that cannot be read as a key is kept aside with a warning and
// a new pair is made; a certificate that does not match the key is made again from the key.
// Throws KeyError when the folder cannot hold the files.
ReportKeyFiles EnsureReportKey(const std::filesystem::path& dataDir);

// The pin of a PEM certificate: the subject public key bits in upper-case hex.
std::string PinOfCertificatePem(const std::string& pem);

}  // namespace services
