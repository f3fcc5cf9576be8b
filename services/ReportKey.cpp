/*
 * Keeps a private key, its certificate and its pin consistent in one folder. EnsureReportKey holds
 * the folder lock while it loads or makes the key, checks the certificate against the key, and
 * checks the pin file against the certificate. Each file is derived from the one before it, so a
 * missing or stale one is rebuilt in that order. New contents go through WritePrivateFile, and
 * failures surface as KeyError.
 */
#include "ReportKey.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "Hex.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace services {

namespace fs = std::filesystem;

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Reports the oldest queued OpenSSL error, then empties the queue so that a later failure is not
// described by a leftover entry.
std::string OpenSslError(const std::string& what) {
    unsigned long code = ERR_get_error();
    char text[256] = "unknown error";
    if (code) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return what + ": " + text;
}

// Holds an exclusive lock on a file in the data folder while it lives.
class FolderLock {
public:
    explicit FolderLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        // flock waits here until another holder lets go, so a second program continues only after
        // the first has finished with the files.
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw KeyError("cannot lock " + file.string());
    }
    // Closing the descriptor releases the lock; the lock file itself stays in the folder.
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// Writes `content` to a new file of mode `mode` beside `path`, flushes it and renames it over
// `path`, so a crash leaves the old file or the new one and the key is never readable by others.
void WritePrivateFile(const fs::path& path, const std::string& content, mode_t mode) {
    // The temporary file sits in the same folder because rename replaces a file atomically only
    // within one file system.
    fs::path temp = path;
    temp += ".tmp";
    ::unlink(temp.c_str());
    // O_EXCL refuses an existing file, which is why a leftover from an interrupted run is unlinked
    // first. The umask can remove bits from `mode` at creation, so fchmod then sets it exactly.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) throw KeyError("cannot write " + temp.string());
    ::fchmod(fd, mode);
    size_t done = 0;
    // write may take only part of the data, so the loop goes on from `done`; an error leaves
    // `done` short and fails the check below.
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The flush comes before the rename; otherwise a crash could leave the final name on
    // incomplete content.
    bool ok = done == content.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw KeyError("cannot write " + path.string());
    }
}

std::string BioText(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // The pointer refers to the BIO's own buffer, so the text is copied before the caller frees
    // the BIO.
    return std::string(data, static_cast<size_t>(size));
}

// Returns null for an unreadable file, text that is no PEM key, and a key that is not RSA of 4096
// bits. The caller tests for existence first and so treats null as damage.
Key ReadKey(const fs::path& path) {
    auto text = engine::Files::ReadAllText(path);
    if (!text) return Key(nullptr, EVP_PKEY_free);
    Bio bio(BIO_new_mem_buf(text->data(), static_cast<int>(text->size())), BIO_free);
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    ERR_clear_error();
    if (key && (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA || EVP_PKEY_get_bits(key.get()) != 4096))
        key.reset();
    return key;
}

Cert ReadCertificate(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
    ERR_clear_error();
    return cert;
}

Key MakeKey() {
    Key key(EVP_RSA_gen(4096), EVP_PKEY_free);
    if (!key) throw KeyError(OpenSslError("cannot make an RSA-4096 key"));
    return key;
}

std::string KeyPem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()), BIO_free);
    // No cipher is passed, so the PEM is unencrypted and the file mode alone restricts who can
    // read it.
    if (!PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr))
        throw KeyError(OpenSslError("cannot encode the key"));
    return BioText(bio.get());
}

// A self-signed certificate for 127.0.0.1, valid for ten years.
std::string MakeCertificatePem(EVP_PKEY* key) {
    Cert cert(X509_new(), X509_free);
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) throw KeyError(OpenSslError("no random serial"));
    // Clearing the top bit keeps the serial within 127 bits, so its DER form needs no extra
    // leading zero byte and stays within 16 bytes.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour in the past lets a peer whose clock is slightly behind accept a new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("chroma-services"), -1, -1,
                               0);
    // Using the subject as issuer is what makes the certificate self-issued; the call copies the
    // name, which still belongs to the certificate.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost")) {
        X509_add_ext(cert.get(), ext, -1);
        // X509_add_ext stores a copy, so this one must still be freed.
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers all the fields set above.
    if (!X509_sign(cert.get(), key, EVP_sha256())) throw KeyError(OpenSslError("cannot sign the certificate"));
    Bio bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(bio.get(), cert.get());
    return BioText(bio.get());
}

bool CertificateMatches(const std::string& pem, EVP_PKEY* key) {
    Cert cert = ReadCertificate(pem);
    bool matches = cert && X509_check_private_key(cert.get(), key) == 1;
    ERR_clear_error();
    return matches;
}

}  // namespace

// Hashes nothing: the pin is the whole encoded public key. For RSA-4096 with exponent 65537 that
// is 4 header bytes, 517 for the modulus and 5 for the exponent, so 526 bytes or 1052 digits.
std::string PinOfCertificatePem(const std::string& pem) {
    Cert cert = ReadCertificate(pem);
    if (!cert) throw KeyError("not a PEM certificate");
    // The bits belong to `cert`, which has to live until they are converted to hex.
    const ASN1_BIT_STRING* bits = X509_get0_pubkey_bitstr(cert.get());
    if (!bits) throw KeyError("the certificate has no public key");
    return HexUpper(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(bits)),
                                     static_cast<size_t>(ASN1_STRING_length(bits))));
}

ReportKeyFiles EnsureReportKey(const fs::path& dataDir) {
    std::string error;
    if (!engine::Files::EnsureWritableDirectory(dataDir, &error))
        throw KeyError("cannot use the data folder " + dataDir.string() + ": " + error);
    ReportKeyFiles files{dataDir / "report-key.pem", dataDir / "report-cert.pem", dataDir / "report-key.pin", {}};
    // Taken after the folder is known to exist, and held until return so that the checks and
    // writes below act as one step.
    FolderLock lock(dataDir / "report-key.lock");

    Key key(nullptr, EVP_PKEY_free);
    if (fs::exists(files.key)) {
        key = ReadKey(files.key);
        if (!key) {
            auto aside = engine::Files::MoveAside(files.key, "damaged");
            engine::Log::Warning("chroma-services: " + files.key.string() + " is not an RSA-4096 key; kept it as " +
                                 (aside ? aside->string() : std::string("(could not move it)")) + " and made a new one");
            // Stops here because writing the new key would rename it over the damaged file and
            // lose it.
            if (!aside) throw KeyError("cannot keep the damaged key aside");
        }
    }
    bool fresh = !key;
    if (fresh) {
        engine::Log::Info("chroma-services: making the report server's RSA-4096 key (first start)");
        key = MakeKey();
        WritePrivateFile(files.key, KeyPem(key.get()), 0600);
    } else {
        ::chmod(files.key.c_str(), 0600);
    }

    auto certPem = engine::Files::ReadAllText(files.certificate);
    // A new key always brings a new certificate. The order of the tests also keeps a missing file
    // from being dereferenced.
    if (fresh || !certPem || !CertificateMatches(*certPem, key.get())) {
        certPem = MakeCertificatePem(key.get());
        WritePrivateFile(files.certificate, *certPem, 0644);
    }
    files.pinText = PinOfCertificatePem(*certPem);
    auto pinOnDisk = engine::Files::ReadAllText(files.pin);
    // The file ends in a newline that `pinText` lacks, so the comparison adds it; a matching file
    // is left untouched.
    if (!pinOnDisk || *pinOnDisk != files.pinText + "\n") WritePrivateFile(files.pin, files.pinText + "\n", 0644);
    return files;
}

}  // namespace services
