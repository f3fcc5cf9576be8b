/*
 * Checks what protects a report on its way: the encryption of its body, the pinning of the
 * server's public key, and the ids that tell reports apart. Key, vector and pin come from the
 * settings, so a test that changes them does so before the call that reads them. Encryption is
 * compared with fixed outputs and also undone with the same key and vector, which shows that the
 * receiving side can read it.
 */
#include <regex>
#include <string>

#include "NetTestSupport.h"
#include "RewardsFixture.h"
#include "persistence/Settings.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/engine/Clock.h"
#include "rewards/AcceptAllCertificatesSignedWithASpecificKeyPublicKey.h"
#include "rewards/PlumoCryptor.h"
#include "rewards/RandomStringGenerator.h"

namespace {

using rewards::AcceptAllCertificatesSignedWithASpecificKeyPublicKey;
using rewards::PlumoCryptor;

// The runner is a member, so it exists before the constructor body loads the test settings, and
// still exists while the destructor restores the default profile.
class ReportCipher : public ::testing::Test {
protected:
    ReportCipher() { rewardstest::UseSettings(); }
    // Configuration is shared by the whole process, so the test keys must not stay behind for
    // later tests.
    ~ReportCipher() override { engine::Config::Load(engine::Config::DefaultProfilePath()); }
    engine::HeadlessRunner run;
};

TEST_F(ReportCipher, EncryptsAsTheBackendDecryptsWithTheSettingsKeyAndVector) {
    // Made with the openssl command line from the same key and vector.
    EXPECT_EQ(PlumoCryptor::Encrypt("abc"), "Xe/cCJI60BdfiU/rXK/+DA==");
    // Empty text still gives one full block, since the padding is added even when there is nothing
    // to pad.
    EXPECT_EQ(PlumoCryptor::Encrypt(""), "y9vAyrsnkHSxrCbngnGgmw==");
    // The vector is read from the settings and not drawn for each call, so equal texts give equal
    // output. The fixed strings above rely on this.
    EXPECT_EQ(PlumoCryptor::Encrypt("abc"), PlumoCryptor::Encrypt("abc"));
    // Padding fills 15 bytes up to one block of 16, which is 24 characters in Base64. A text of 16
    // bytes needs a second block for its padding: 32 bytes, 44 characters.
    EXPECT_EQ(PlumoCryptor::Encrypt(std::string(15, 'a')).size(), 24u);
    EXPECT_EQ(PlumoCryptor::Encrypt(std::string(16, 'a')).size(), 44u);
    // The accented letter takes more than one byte in UTF-8, so the round trip also shows that
    // text is handled as bytes.
    const std::string report = R"({"eventType":"score","country":"Genève"})";
    auto plain = crypto::AesCbcDecrypt(crypto::AsBytes(rewardstest::kReportKey), PlumoCryptor::Iv(),
                                       crypto::Base64Decode(PlumoCryptor::Encrypt(report)));
    EXPECT_EQ(crypto::AsText(plain), report);
    for (std::uint8_t byte : PlumoCryptor::Iv()) EXPECT_LE(byte, 9);
}

// A bad setting shows when Encrypt is called, not while the settings load. The cases are a missing
// key, a short key, a short vector and a vector of the wrong characters.
TEST_F(ReportCipher, MissingOrMalformedSettingsAreErrorsNotSilentKeys) {
    const std::pair<const char*, engine::Config::Json> cases[] = {
        {"/report/key", nullptr}, {"/report/key", "short"}, {"/report/vector", "0803"}, {"/report/vector", std::string(32, 'z')}};
    for (const auto& [pointer, value] : cases) {
        rewardstest::UseSettings([&](engine::Config::Json& s) {
            // Null in the table means that the member is removed, not that it is stored as null.
            if (value.is_null()) s["report"].erase("key");
            else s[engine::Config::Json::json_pointer(pointer)] = value;
        });
        EXPECT_THROW(PlumoCryptor::Encrypt("abc"), Norra::Toolbox::SettingError) << pointer << " " << value.dump();
    }
}

// The handler compares the certificate's public key with the pinned one. Another key, bytes that
// are no certificate and empty input are all refused by returning false, without an exception.
TEST_F(ReportCipher, OnlyTheServerWithThePinnedKeyIsAccepted) {
    nettest::TlsIdentity pinned, other;
    AcceptAllCertificatesSignedWithASpecificKeyPublicKey handler(pinned.PublicKeyHex());
    const std::string pinnedDer = pinned.CertificateDer(), otherDer = other.CertificateDer();
    EXPECT_TRUE(handler.ValidateCertificate(crypto::AsBytes(pinnedDer)));
    EXPECT_TRUE(run.Logs().Contains("[CertificateHandler] return true"));
    EXPECT_FALSE(handler.ValidateCertificate(crypto::AsBytes(otherDer)));
    EXPECT_FALSE(handler.ValidateCertificate(crypto::AsBytes("not a certificate")));
    EXPECT_FALSE(handler.ValidateCertificate({}));
    // Three refusals so far; counted before the handler without a pin is asked.
    EXPECT_EQ(run.Logs().Count("[CertificateHandler] return false"), 3);
    // No pin at all refuses every server.
    EXPECT_FALSE(AcceptAllCertificatesSignedWithASpecificKeyPublicKey("").ValidateCertificate(crypto::AsBytes(pinnedDer)));
}

// Without an argument the handler takes its pin from the settings, so these are changed before it
// is built.
TEST_F(ReportCipher, ThePinComesFromTheSettings) {
    nettest::TlsIdentity pinned;
    rewardstest::UseSettings([&](engine::Config::Json& s) { s["pinning"] = {{"publicKey", pinned.PublicKeyHex()}}; });
    EXPECT_EQ(AcceptAllCertificatesSignedWithASpecificKeyPublicKey::PUB_KEY(), pinned.PublicKeyHex());
    const std::string der = pinned.CertificateDer();
    EXPECT_TRUE(AcceptAllCertificatesSignedWithASpecificKeyPublicKey().ValidateCertificate(crypto::AsBytes(der)));
}

TEST_F(ReportCipher, ValidationIdsAreFourRandomCharactersAndTheUnixTime) {
    // Read once for all 20 ids, so the runner's clock must not move while the loop runs.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(run.Clock().UtcNow().time_since_epoch()).count();
    const std::regex shape("[A-Za-z0-9]{4}" + std::to_string(seconds));
    std::set<std::string> prefixes;
    for (int i = 0; i < 20; ++i) {
        std::string id = rewards::RandomStringGenerator::GenerateWithTimestamp();
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        prefixes.insert(id.substr(0, 4));
    }
    // Four characters out of 62 allow over 14 million prefixes. Up to four repeats among the 20
    // still pass, so chance does not fail the test, but a constant prefix does.
    EXPECT_GT(prefixes.size(), 15u);
}

}  // namespace
