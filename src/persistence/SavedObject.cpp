#include "persistence/SavedObject.h"

#include <optional>
#include <stdexcept>

#include "persistence/Cryptography.h"
#include "persistence/Settings.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Application.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "toolbox/extensions/StringExtensions.h"

namespace Norra::Toolbox {

namespace {
constexpr std::string_view kRemoved = "ObjectSO";

std::string ConfiguredKey() { return engine::Config::GetString("/save/key"); }
}  // namespace

SavedObjectFile::SavedObjectFile() : _key(ConfiguredKey()) {}

SavedObjectFile::SavedObjectFile(std::string_view fileName)
    : _filePath((engine::Application::PersistentDataPath() / (GetShortName(fileName) + ".zub")).string()),
      _key(ConfiguredKey()) {
    if (std::filesystem::exists(_filePath)) LoadJson();
}

std::string SavedObjectFile::GetShortName(std::string_view fileName) {
    std::string name;
    for (size_t i = 0; i < fileName.size();) {
        if (fileName.substr(i, kRemoved.size()) == kRemoved) {
            i += kRemoved.size();
        } else {
            name += fileName[i++];
        }
    }
    return Extensions::StringExtensions::ToLowerInvariant(name);
}

std::string SavedObjectFile::CipherPassword(std::string_view key) {
    if (key.empty()) throw SettingError("The setting /save/key is missing");
    std::string text(key);
    text.append(key.substr(0, 11));
    return Extensions::StringExtensions::CreateMD5(text);
}

std::string SavedObjectFile::Useless() const { return CipherPassword(_key); }

void SavedObjectFile::LoadJson() {
    auto text = std::filesystem::is_regular_file(_filePath) ? engine::Files::ReadAllText(_filePath) : std::nullopt;
    if (!text) throw std::runtime_error("Cannot read " + _filePath);
    try {
        _jsonString = Cryptography::Decrypt(*text, K());
        if (_jsonString.empty()) _readProblem = "it did not decrypt";
    } catch (const crypto::Base64Error& e) {
        _readProblem = std::string("it is not Base64: ") + e.what();
    }
}

void SavedObjectFile::WriteJson(std::string json) {
    std::string cipher = Cryptography::Encrypt(json, K());
    _jsonString = std::move(json);
    engine::Files::WriteAllTextAtomic(_filePath, cipher);
}

void SavedObjectFile::Delete() {
    std::error_code ec;
    std::filesystem::remove(_filePath, ec);
}

void SavedObjectFile::KeepAside(std::string_view why) {
    if (!std::filesystem::exists(_filePath)) return;
    if (auto kept = engine::Files::MoveAside(_filePath, "unreadable"))
        engine::Log::WarningFormat("[SavedObject] {0} could not be read ({1}); kept it as {2} and started from the defaults",
                                   _filePath, why, kept->filename().string());
}

}  // namespace Norra::Toolbox
