#pragma once
// How the kit's saved objects reach their files. The kit never touches the disk: the save layer
// above it (encrypted ".zub" files, replaced atomically, a damaged file kept aside) installs an
// opener once at start, and each SavedRecordSO asks it for the file named after the asset.
//
//   Norra::Toolbox::SetSavedRecordFileOpener([](const std::string& name) { return ...; });
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/json/Record.h"

namespace Norra::Toolbox {

class SavedRecordFile {
public:
    virtual ~SavedRecordFile() = default;
    // The JSON text the file holds, or "" when there is none to use: no file, one that could not
    // be decrypted (kept aside already, with a warning), or one that cannot be read at all (left
    // as it is, and never written: the record then lives in memory only).
    virtual std::string ReadJson() = 0;
    // Moves the file aside with one warning naming `why`: its text did not fit the record.
    virtual void KeepAside(std::string_view why) = 0;
    // Replaces the file with `json` (or, for a file that cannot be read, keeps it in memory).
    virtual void WriteJson(std::string json) = 0;
    // The record has no JSON form: the file keeps its last text, and the save layer says so.
    virtual void Refuse(const records::JsonError& error) = 0;
    // Deletes the file, when it is one that may be written.
    virtual void Delete() = 0;
};

using SavedRecordFileOpener = std::function<std::unique_ptr<SavedRecordFile>(const std::string& assetName)>;

// Installs the opener (empty: none).
void SetSavedRecordFileOpener(SavedRecordFileOpener opener);
bool HasSavedRecordFileOpener();
// The file of `assetName`; throws std::logic_error when no opener is installed.
std::unique_ptr<SavedRecordFile> OpenSavedRecordFile(const std::string& assetName);

}  // namespace Norra::Toolbox
