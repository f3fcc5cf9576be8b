/*
 * Ties a record's JSON text to its encrypted file. Construction reads the file and leaves the
 * result in _jsonString, _readProblem and _unreadable; from these the owner chooses between the
 * parsed record, KeepAside and RunOnDefaults. WriteJson goes the other way and leaves the outcome
 * to SaveStatus. Once _unreadable is set, this object never writes its file.
 */
#include "persistence/SavedObject.h"

#include <optional>

#include "persistence/Cryptography.h"
#include "persistence/SaveStatus.h"
#include "persistence/Settings.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Application.h"
#include "platform/engine/Config.h"
#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "toolbox/extensions/StringExtensions.h"

namespace Norra::Toolbox {

namespace {
constexpr std::string_view kRemoved = "ObjectSO";

std::string ConfiguredKey() { return engine::Config::GetString(kSaveKeySetting); }
}  // namespace

SavedObjectFile::SavedObjectFile() : _key(ConfiguredKey()) {}

SavedObjectFile::SavedObjectFile(std::string_view fileName)
    : _filePath((engine::Application::PersistentDataPath() / (GetShortName(fileName) + ".zub")).string()),
      _key(ConfiguredKey()) {
    if (auto* writer = engine::FileWriter::Current()) writer->Settle(_filePath);  // read the newest bytes
    std::error_code ec;
    if (std::filesystem::exists(_filePath, ec) || ec) LoadJson();  // an error is told by the read
}

// Scans once from left to right and matches case exactly. Text joined by a removal is not matched
// again: "ObjObjectSOectSO" gives "objectso". The result names the file, so a change here would
// lose sight of existing saves.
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
    if (key.empty()) throw SettingError("The save key is empty");
    std::string text(key);
    // substr stops at the end of a shorter key, so "abcde" is hashed as "abcdeabcde".
    text.append(key.substr(0, 11));
    return Extensions::StringExtensions::CreateMD5(text);
}

std::string SavedObjectFile::Useless() const {
    if (_key.empty()) RequiredSetting(kSaveKeySetting);  // says what is wrong with the setting
    return CipherPassword(_key);
}

void SavedObjectFile::LoadJson() {
    constexpr std::uintmax_t kLongest = records::ParseLimits::kMaxBytes;
    std::error_code ec;
    // Too long a file sets only _readProblem, so it can be kept aside and replaced. A failed read
    // below also sets _unreadable, which rules out both.
    if (std::filesystem::is_regular_file(_filePath, ec) && std::filesystem::file_size(_filePath, ec) > kLongest) {
        _readProblem = "it is longer than " + std::to_string(kLongest) + " bytes";
        return;
    }
    std::string why;
    auto text = engine::Files::ReadAllText(_filePath, &why, kLongest);
    if (!text) {
        _unreadable = why;
        _readProblem = "it cannot be read: " + why;
        return;
    }
    // Only Base64 errors are turned into a read problem. A SettingError from a bad save key leaves
    // the constructor, so the file is not taken for a damaged one.
    try {
        _jsonString = Cryptography::Decrypt(*text, K());
        if (_jsonString.empty()) _readProblem = "it did not decrypt";
    } catch (const crypto::Base64Error& e) {
        _readProblem = std::string("it is not Base64: ") + e.what();
    }
}

void SavedObjectFile::WriteJson(std::string json) {
    // Stored before the check, because Init parses this text right after saving, even when the
    // file is not written.
    _jsonString = std::move(json);
    if (!_unreadable.empty()) {
        SaveStatus::Current().Failed(_filePath, "is not written: it could not be read at start (" + _unreadable + ")");
        return;
    }
    // The password is made here, on the calling thread, so a bad key throws to the caller.
    SaveStatus::Current().Write(_filePath, Cryptography::EncryptLater(_jsonString, K()));  // encrypted on the writer thread
}

void SavedObjectFile::RefuseRecord(const records::JsonError& error) {
    SaveStatus::Current().Failed(_filePath, std::string("is not written: its record has ") + error.what());
}

void SavedObjectFile::RunOnDefaults() {
    engine::Log::Always(engine::LogLevel::Warning,
                        engine::Format("[SavedObject] {0} could not be read ({1}); the defaults apply until the next "
                                       "start and the file is left as it is",
                                       _filePath, _unreadable));
}

void SavedObjectFile::Delete() {
    // Pending bytes go first, since a write that landed after the removal would bring the file
    // back.
    if (auto* writer = engine::FileWriter::Current()) writer->Discard(_filePath);
    std::error_code ec;
    std::filesystem::remove(_filePath, ec);
    // Without this, a failed write still on record would be tried again and recreate the file.
    SaveStatus::Current().Forget(_filePath);
}

void SavedObjectFile::KeepAside(std::string_view why) {
    if (auto* writer = engine::FileWriter::Current()) writer->Discard(_filePath);
    if (!std::filesystem::exists(_filePath)) return;
    // The warning is logged only when the move gave a new name.
    if (auto kept = engine::Files::MoveAside(_filePath, "unreadable"))
        engine::Log::Always(engine::LogLevel::Warning,
                            engine::Format("[SavedObject] {0} could not be read ({1}); kept it as {2} and started from "
                                           "the defaults",
                                           _filePath, why, kept->filename().string()));
}

}  // namespace Norra::Toolbox
