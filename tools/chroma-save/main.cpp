// chroma-save: reads and writes player save files for support and QA, with the game's settings.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "chroma_version.h"
#include "persistence/Cryptography.h"
#include "persistence/Encryption.h"
#include "persistence/SavedObject.h"
#include "persistence/Settings.h"
#include "persistence/StoredFile.h"
#include "persistence/TextEncryption.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace {

using namespace Norra::Toolbox;

// A failure told to the user in one line.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The password is derived anew on each call from the /save/key setting, so LoadProfile has to run
// first, as main arranges.
std::string SavePassword() { return SavedObjectFile::CipherPassword(RequiredSetting("/save/key")); }

// An empty argument means --config was not given and selects the default path. That path can be
// empty too, which is reported separately from a profile that exists by name but fails to load.
void LoadProfile(const std::string& given) {
    std::filesystem::path profile = given.empty() ? engine::Config::DefaultProfilePath() : std::filesystem::path(given);
    if (profile.empty()) throw ToolError("no settings profile found beside the program (use --config FILE)");
    if (!engine::Config::Load(profile)) throw ToolError("cannot use the settings profile " + profile.string());
}

// Returns the decrypted text exactly as it was stored, not a reformatted copy. Three failures are
// told apart: text that is not Base64 (an exception), a failed decryption (an empty result), and a
// decryption that yields something other than JSON.
std::string DecryptSave(const std::string& file) {
    std::string why;
    auto text = engine::Files::ReadAllText(file, &why, records::ParseLimits::kMaxBytes);
    if (!text) throw ToolError("cannot read " + file + ": " + why);
    std::optional<std::string> json;
    try {
        json = Cryptography::TryDecrypt(*text, SavePassword());
    } catch (const crypto::Base64Error&) {
        throw ToolError(file + " is not a save file: its text is not Base64");
    }
    if (!json) throw ToolError(file + " does not decrypt with this profile's save key (another key, or a damaged file)");
    // Parsed only as a check, and the parsed value is dropped. A wrong key can still produce
    // output, so a decryption that reports success is not enough proof that the text is a save.
    if (!records::TryParseJson(*json, &why))
        throw ToolError(file + " decrypts to text that is " + why + " (another key, or a damaged file)");
    return *json;
}

// Input is parsed before anything is written, so malformed JSON leaves an existing save untouched.
// Standard input is opened by path, so the platform must provide /dev/stdin.
void EncryptSave(const std::string& file) {
    std::string why;
    auto input = engine::Files::ReadAllText("/dev/stdin", &why, records::ParseLimits::kMaxBytes);
    if (!input) throw ToolError("cannot read standard input: " + why);
    auto json = records::TryParseJson(*input, &why);
    if (!json) throw ToolError("standard input is " + why);
    // The parsed value is written compactly, so { "a": 1 } is encrypted as {"a":1}. The replace
    // handler substitutes invalid UTF-8 bytes, where the default handler would throw.
    std::string cipher = Cryptography::Encrypt(json->dump(-1, ' ', false, records::Json::error_handler_t::replace), SavePassword());
    if (!engine::Files::WriteAllTextAtomic(file, cipher)) throw ToolError("cannot write " + file);
}

// Stored assets use the encrypted asset name as their file name, so the result depends on the
// stored-file password; saved objects use a short name plus the extension.
std::string FileName(const std::string& asset, bool stored) {
    return stored ? TextEncryption::Encrypt(asset, StoredFile::Password()) : SavedObjectFile::GetShortName(asset) + ".zub";
}

// Only CryptoHelpException gets the pass phrase hint; any other exception passes through to main
// with its own message.
void StoredCopy(bool encrypt, const std::string& in, const std::string& out) {
    try {
        if (encrypt) Encryption::EncryptFile(in, out, StoredFile::Password());
        else Encryption::DecryptFile(in, out, StoredFile::Password());
    } catch (const CryptoHelpException& e) {
        throw ToolError(in + ": " + e.what() + " (another pass phrase, or a damaged file)");
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleOutput(false);
    CLI::App cli{"chroma-save: reads and writes the player's saved-object (.zub) and stored-asset files."};
    cli.set_version_flag("--version", "chroma-save " CHROMA_VERSION);
    cli.require_subcommand(1);
    // Lets a subcommand pass options it does not know up to the main command, so --config also
    // works after it, as in "decrypt a.zub --config p.json".
    cli.fallthrough();
    std::string config;
    cli.add_option("--config", config, "Settings profile (JSON); the game's default profile when not given");

    // Subcommands share these variables: decrypt and encrypt both fill file, and the two stored
    // commands fill in and out. This works because exactly one subcommand is accepted per run.
    std::string file, asset, in, out;
    bool stored = false;
    auto* decrypt = cli.add_subcommand("decrypt", "Print the JSON text of a .zub file");
    decrypt->add_option("FILE", file, "The .zub file")->required();
    auto* encrypt = cli.add_subcommand("encrypt", "Read JSON on standard input and write it as the .zub file");
    encrypt->add_option("FILE", file, "The .zub file to write")->required();
    auto* fileName = cli.add_subcommand("file-name", "Print the file name an asset uses");
    fileName->add_option("ASSET", asset, "The asset's name")->required();
    fileName->add_flag("--stored", stored, "The name of a stored asset's file instead of a saved object's");
    auto* storedDecrypt = cli.add_subcommand("stored-decrypt", "Decrypt a stored-asset file");
    auto* storedEncrypt = cli.add_subcommand("stored-encrypt", "Encrypt a file into the stored-asset format");
    for (auto* sub : {storedDecrypt, storedEncrypt}) {
        sub->add_option("IN", in, "The file to read")->required();
        sub->add_option("OUT", out, "The file to write")->required();
    }

    // The help and version exceptions derive from ParseError, so they must be caught first;
    // otherwise asking for help would be reported as an error with status 1.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "chroma-save: %s (see --help)\n", e.what());
        return 1;
    }

    try {
        // Every command needs the profile loaded first, even file-name, which is why a bad profile
        // stops all of them.
        LoadProfile(config);
        if (decrypt->parsed()) std::printf("%s\n", DecryptSave(file).c_str());
        else if (encrypt->parsed()) EncryptSave(file);
        else if (fileName->parsed()) std::printf("%s\n", FileName(asset, stored).c_str());
        else StoredCopy(storedEncrypt->parsed(), in, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chroma-save: %s\n", e.what());
        return 1;
    }
    return 0;
}
