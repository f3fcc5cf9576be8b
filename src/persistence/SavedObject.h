#pragma once
// A saved object: one record and its file "<data folder>/<short name>.zub", which holds the
// record's JSON text encrypted by Cryptography as one line of Base64.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/json/Record.h"

namespace Norra::Toolbox {

// The part of a saved object that does not depend on its record: the file and its text.
class SavedObjectFile {
public:
    // The key only, for records that are not bound to a file (an asset's defaults).
    SavedObjectFile();
    // Binds to the file of `fileName` and, when it exists, reads and decrypts it.
    explicit SavedObjectFile(std::string_view fileName);

    // `fileName` without any "ObjectSO", in lower case: TestSavedObjectSO gives "testsaved".
    static std::string GetShortName(std::string_view fileName);
    // The cipher password made from a save key: the MD5 of the key followed by its first 11
    // characters, as 32 upper-case hexadecimal digits.
    static std::string CipherPassword(std::string_view key);

    // True when a JSON text was read from the file or written to it.
    bool IsLoaded() const { return !_jsonString.empty(); }
    const std::string& FilePath() const { return _filePath; }
    const std::string& JsonString() const { return _jsonString; }
    // Why a file that exists gave no JSON text ("" when it did or when there is none).
    const std::string& ReadProblem() const { return _readProblem; }
    // The file is there but could not be read at all (a folder, no right to read, an input
    // error): it is never written or moved, and the record lives in memory only.
    bool Unreadable() const { return !_unreadable.empty(); }

    // Deletes the file if it exists; nothing else changes.
    void Delete();
    // Moves the file, when there is one, aside as "<name>.unreadable-<time>" and logs one warning
    // saying `why`, so that nothing overwrites the player's data without a copy.
    void KeepAside(std::string_view why);
    // Logs one warning that the file could not be read and the defaults apply in memory.
    void RunOnDefaults();

protected:
    // Stores `json` and replaces the file atomically with its cipher text; a file that could not
    // be read is left as it is. Each outcome goes to SaveStatus.
    void WriteJson(std::string json);
    // A record that cannot be written as JSON: the file keeps its last text.
    void RefuseRecord(const records::JsonError& error);

    std::string _filePath;
    std::string _jsonString;
    std::string _key;

private:
    void LoadJson();
    std::string Useless() const;
    std::string K() const { return Useless(); }

    std::string _readProblem;
    std::string _unreadable;
};

template <class T>
class SavedObject : public SavedObjectFile {
public:
    T data{};

    SavedObject() = default;
    explicit SavedObject(std::string_view fileName) : SavedObjectFile(fileName) {}

    // Serialises `data`, keeps the text and rewrites the file. A record that has no JSON form (a
    // float that is not finite) is not written; SaveStatus hears of it.
    void SaveJson() {
        std::string json;
        try {
            json = records::ToJson(data);
        } catch (const records::JsonError& e) {
            RefuseRecord(e);
            return;
        }
        WriteJson(std::move(json));
    }
    // Replaces `data` with a new record parsed from the last JSON text; throws records::JsonError
    // when the text does not fit the record.
    void LoadData() { data = records::FromJson<T>(_jsonString); }
};

}  // namespace Norra::Toolbox
