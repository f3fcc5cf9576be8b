#pragma once
// Loading assets from the built-in resources folder.

#include <string_view>
#include <vector>

#include "platform/engine/Resources.h"

namespace Norra::Toolbox {

class ResourceFileHelper {
public:
    // The asset of type T at `path` ("Folder/Name"), or null.
    template <class T>
    static void LoadFrom(T*& asset, std::string_view path) {
        asset = engine::Resources::Load<T>(path);
    }
    // Every asset of type T under `path`; `ext` is not used.
    template <class T>
    static std::vector<T*> LoadAll(std::string_view path, std::string_view ext) {
        return engine::Resources::LoadAll<T>(path);
    }
};

}  // namespace Norra::Toolbox
