#pragma once
// A saved-object asset of the current world by name, made and configured on first use and found
// afterwards. It is initialised (its file read or its defaults written) by the save manager of
// the first scene that wakes one, never here.

#include <functional>
#include <string>

#include "platform/engine/Assets.h"

namespace app {

template <class T>
T* SavedAsset(const std::string& name, const std::function<void(T&)>& configure = {}) {
    if (T* found = engine::Assets::Get<T>(name)) return found;
    return engine::Assets::Create<T>(name, configure);
}

}  // namespace app
