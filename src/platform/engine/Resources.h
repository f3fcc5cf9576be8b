#pragma once
// Loading assets from the built-in resources folder. Files "<folder>/<name>.<ext>" become assets
// named <name>, read with DataAsset::ReadResource and kept for the run; code may also register
// assets under a folder. Folders are searched with their subfolders.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Assets.h"

namespace engine {

class Resources {
public:
    template <class T>
    static std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> out;
        ForEachIn(folder, [] { return std::unique_ptr<DataAsset>(new T()); },
                  [](DataAsset* a) { return dynamic_cast<T*>(a) != nullptr; },
                  [&](DataAsset* a) { out.push_back(static_cast<T*>(a)); });
        return out;
    }
    // "<folder>/<name>" without extension.
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(LoadOne(path, [] { return std::unique_ptr<DataAsset>(new T()); },
                                        [](DataAsset* a) { return dynamic_cast<T*>(a) != nullptr; }));
    }
    // Makes an asset (already in Assets) part of a resources folder.
    static void Register(std::string_view folder, DataAsset* asset);

private:
    using Factory = std::unique_ptr<DataAsset> (*)();
    using Filter = bool (*)(DataAsset*);
    static void ForEachIn(std::string_view folder, Factory make, Filter fits,
                          const std::function<void(DataAsset*)>& each);
    static DataAsset* LoadOne(std::string_view path, Factory make, Filter fits);
};

}  // namespace engine
