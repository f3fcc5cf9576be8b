/*
 * Walks the configured list in order, skipping null entries, to initialise or save the objects.
 */
#include "persistence/SaveLoadManager.h"

#include <exception>

#include "platform/engine/Log.h"

namespace Norra::Toolbox {

void SaveLoadManager::InitAll() {
    for (SavedObjectBase* sob : savedObjects) {
        if (!sob || sob->IsLive()) continue;
        // The catch sits inside the loop, so a std::exception from one object costs only that
        // object.
        try {
            sob->Init();
        } catch (const std::exception& e) {
            engine::Log::ErrorFormat("[SaveLoadManager] Cannot load {0}: {1}", sob->Name(), e.what());
        }
    }
}

void SaveLoadManager::SaveAll() {
    for (SavedObjectBase* sob : savedObjects)
        if (sob) sob->SaveManual();
}

}  // namespace Norra::Toolbox
