#pragma once
// A data asset that keeps one record in its own saved file. Derived assets expose typed
// properties over SavedData() and call SaveManual after each change, so the file always holds
// the last value.

#include <optional>
#include <stdexcept>
#include <string>

#include "persistence/SavedObject.h"
#include "toolbox/saving/SavedObjectBase.h"
#include "toolbox/extensions/ObjectExtensions.h"

namespace Norra::Toolbox {

template <class T>
class SavedObjectBaseSO : public SavedObjectBase {
public:
    // Editor data: only its record is used, the one a new player starts with.
    SavedObject<T> defaultValues;

    // Binds to the file named after the asset and reads it. With no file, or one that does not
    // decrypt or parse (which is first kept aside), the defaults are written. A file that cannot
    // be read at all is left as it is and the defaults live in memory only. The live record is
    // always the one parsed from the JSON text.
    void Init() override {
        _savedObject.emplace(Name());
        if (_savedObject->Unreadable()) {
            _savedObject->RunOnDefaults();
        } else {
            std::string problem = _savedObject->ReadProblem();
            if (_savedObject->IsLoaded()) problem = ParseProblem();
            if (_savedObject->IsLoaded() && problem.empty()) return;
            if (!problem.empty()) _savedObject->KeepAside(problem);
        }
        _savedObject->data = Extensions::ObjectExtensions::DeepCopy(defaultValues.data);
        _savedObject->SaveJson();  // an unreadable file keeps only the text, in memory
        _savedObject->LoadData();
    }

    void SaveManual() override { Live().SaveJson(); }

    void Reset() override {
        if (_savedObject && !_savedObject->Unreadable()) _savedObject->Delete();
        _savedObject.reset();
    }

    bool IsLive() const override { return _savedObject.has_value(); }

protected:
    // The live record itself (not a copy).
    T& SavedData() { return Live().data; }
    const T& SavedData() const { return Live().data; }

    std::optional<SavedObject<T>> _savedObject;

private:
    SavedObject<T>& Live() {
        if (!_savedObject) throw std::logic_error("The saved object " + Name() + " is used before Init");
        return *_savedObject;
    }
    const SavedObject<T>& Live() const { return const_cast<SavedObjectBaseSO*>(this)->Live(); }

    // Parses the JSON text into the live record; why it does not fit, or "".
    std::string ParseProblem() {
        try {
            _savedObject->LoadData();
            return {};
        } catch (const records::JsonError& e) {
            return std::string("its JSON does not fit: ") + e.what();
        }
    }
};

}  // namespace Norra::Toolbox
