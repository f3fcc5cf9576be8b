/*
 * Adapts SavedObjectFile to the kit's SavedRecordFile interface and registers a factory that opens
 * one adapter per asset name. Most calls are forwarded; ReadJson and Delete first check the file's
 * state.
 */
#include "persistence/KitSaveFiles.h"

#include "persistence/SavedObject.h"
#include "toolbox/saving/SavedRecordFile.h"

namespace Norra::Toolbox {

namespace {
class KitSaveFile final : public SavedRecordFile, private SavedObjectFile {
public:
    explicit KitSaveFile(const std::string& assetName) : SavedObjectFile(assetName) {}

    std::string ReadJson() override {
        // Unreadable is tested before ReadProblem, so such a file is not kept aside; both cases
        // return an empty text in place of JSON.
        if (Unreadable()) {
            RunOnDefaults();
            return {};
        }
        if (!ReadProblem().empty()) {
            SavedObjectFile::KeepAside(ReadProblem());
            return {};
        }
        return JsonString();
    }
    void KeepAside(std::string_view why) override { SavedObjectFile::KeepAside(why); }
    void WriteJson(std::string json) override { SavedObjectFile::WriteJson(std::move(json)); }
    void Refuse(const records::JsonError& error) override { RefuseRecord(error); }
    void Delete() override {
        // An unreadable file is left where it is.
        if (!Unreadable()) SavedObjectFile::Delete();
    }
};
}  // namespace

void InstallKitSaveFiles() {
    SetSavedRecordFileOpener([](const std::string& assetName) { return std::make_unique<KitSaveFile>(assetName); });
}

}  // namespace Norra::Toolbox
