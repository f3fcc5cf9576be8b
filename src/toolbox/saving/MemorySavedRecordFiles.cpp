/*
 * Backs saved records with maps in memory. Install replaces the one store and registers an opener
 * whose MemoryFile objects hold just a name and a reference into that store, so a text written
 * through one file object is seen by the next one opened under the same name.
 */
#include "toolbox/saving/MemorySavedRecordFiles.h"

#include <memory>

#include "toolbox/saving/SavedRecordFile.h"

namespace Norra::Toolbox {

namespace {
class MemoryFile final : public SavedRecordFile {
public:
    MemoryFile(MemorySavedRecordFiles& store, std::string name) : store_(store), name_(std::move(name)) {}
    std::string ReadJson() override {
        // Looked up with find, since operator[] would add an empty text for a name that was merely
        // read.
        auto found = store_.texts.find(name_);
        return found == store_.texts.end() ? std::string() : found->second;
    }
    void KeepAside(std::string_view why) override {
        store_.keptAside.push_back(name_ + ": " + std::string(why));
        store_.texts.erase(name_);
    }
    void WriteJson(std::string json) override {
        store_.texts[name_] = std::move(json);
        ++store_.writes[name_];
    }
    void Refuse(const records::JsonError& error) override { store_.refused.push_back(name_ + ": " + error.what()); }
    void Delete() override { store_.texts.erase(name_); }

private:
    MemorySavedRecordFiles& store_;
    std::string name_;
};
}  // namespace

MemorySavedRecordFiles& MemorySavedRecordFiles::Install() {
    static std::unique_ptr<MemorySavedRecordFiles> current;
    // Destroys the previous store, so file objects opened from it must not be used after this.
    current = std::make_unique<MemorySavedRecordFiles>();
    MemorySavedRecordFiles* store = current.get();
    SetSavedRecordFileOpener([store](const std::string& name) { return std::make_unique<MemoryFile>(*store, name); });
    return *store;
}

}  // namespace Norra::Toolbox
