#pragma once
// A data asset of the kit that keeps one record of type T in its own saved file, through the
// save layer's SavedRecordFile. Derived assets read and change SavedData() and call SaveManual()
// after each change, so the file always holds the last value. Register the asset with the
// scene's SaveLoadManager (or call Init) before reading it.

#include <optional>
#include <stdexcept>
#include <string>

#include "toolbox/saving/SavedObjectBase.h"
#include "toolbox/saving/SavedRecordFile.h"

namespace Norra::Toolbox {

template <class T>
class SavedRecordSO : public SavedObjectBase {
public:
    // Editor data: the record a new player starts with.
    T defaultRecord{};

    // Binds to the file named after the asset and reads it. With no file, or one whose text does
    // not fit the record (which is first kept aside), the defaults are written.
    void Init() override {
        _file = OpenSavedRecordFile(Name());
        if (std::string json = _file->ReadJson(); !json.empty()) {
            try {
                _record = records::FromJson<T>(json);
                return;
            } catch (const records::JsonError& e) {
                _file->KeepAside(std::string("its JSON does not fit: ") + e.what());
            }
        }
        _record = defaultRecord;
        SaveManual();
    }

    void SaveManual() override {
        T& record = SavedData();
        try {
            _file->WriteJson(records::ToJson(record));
        } catch (const records::JsonError& e) {
            _file->Refuse(e);
        }
    }

    void Reset() override {
        if (_file) _file->Delete();
        _file.reset();
        _record.reset();
    }

    bool IsLive() const override { return _record.has_value(); }

protected:
    // The live record itself (not a copy); throws std::logic_error before Init.
    T& SavedData() {
        if (!_record) throw std::logic_error("The saved object " + Name() + " is used before Init");
        return *_record;
    }
    const T& SavedData() const { return const_cast<SavedRecordSO*>(this)->SavedData(); }

private:
    std::unique_ptr<SavedRecordFile> _file;
    std::optional<T> _record;
};

}  // namespace Norra::Toolbox
