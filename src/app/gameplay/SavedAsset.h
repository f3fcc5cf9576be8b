#pragma once
// A saved-object asset of the current world by name: made, configured and initialised (its file
// read or its defaults written) on first use, found afterwards.

#include <functional>
#include <string>

#include "platform/engine/Assets.h"

namespace app {

template <class T>
T* SavedAsset(const std::string& name, const std::function<void(T&)>& configure = {}) {
    if (T* found = engine::Assets::Get<T>(name)) return found;
    T* created = engine::Assets::Create<T>(name, configure);
    created->Init();
    return created;
}

}  // namespace app
