/*
 * Accepts a server only when the public key in its certificate equals one pinned key. The pin is
 * copied into the object at construction, so the check itself reads no settings when it later runs
 * on the network worker.
 */
#include "rewards/AcceptAllCertificatesSignedWithASpecificKeyPublicKey.h"

#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/net/Certificate.h"
#include "platform/net/PinnedKey.h"

namespace rewards {

std::string AcceptAllCertificatesSignedWithASpecificKeyPublicKey::PUB_KEY() {
    // Read again only when the setting changes; a pin that could not be read is tried again.
    static std::string settingSeen;
    // These statics have no lock, which is why the pin is taken on the main thread.
    static std::string pin;
    const auto* setting = engine::Config::Find("/pinning");
    std::string now = setting ? setting->dump() : std::string();
    if (now != settingSeen || pin.empty()) {
        pin = net::LoadPinnedPublicKey().value_or("");
        settingSeen = now;
    }
    return pin;
}

AcceptAllCertificatesSignedWithASpecificKeyPublicKey::AcceptAllCertificatesSignedWithASpecificKeyPublicKey()
    : pubKey_(PUB_KEY()) {}

bool AcceptAllCertificatesSignedWithASpecificKeyPublicKey::ValidateCertificate(std::span<const std::uint8_t> certificateData) const {
    auto key = net::SubjectPublicKeyHex(certificateData);
    // A certificate whose key cannot be read is refused, and an empty pin matches nothing.
    bool accepted = key && !pubKey_.empty() && *key == pubKey_;
    engine::Log::Info(accepted ? "[CertificateHandler] return true" : "[CertificateHandler] return false");
    return accepted;
}

net::CertificateCheck AcceptAllCertificatesSignedWithASpecificKeyPublicKey::AsCheck() const {
    // The lambda holds its own copy of the object, so it may outlive this instance.
    return [handler = *this](std::span<const std::uint8_t> der) { return handler.ValidateCertificate(der); };
}

}  // namespace rewards
