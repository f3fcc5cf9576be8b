#pragma once
// Initialises the configured saved objects when it is created, in list order.

#include <vector>

#include "persistence/SavedObjectBase.h"
#include "platform/engine/Behaviour.h"

namespace Norra::Toolbox {

class SaveLoadManager : public engine::Behaviour {
public:
    // Scene data: the order of initialisation and of saving.
    std::vector<SavedObjectBase*> savedObjects;

    void Awake() override { InitAll(); }

    // A saved object that fails to initialise is logged and the others go on.
    void InitAll();
    void SaveAll();
    void AddSavedObject(SavedObjectBase* sob) { savedObjects.push_back(sob); }
    std::vector<SavedObjectBase*>& GetSavedObjects() { return savedObjects; }
};

}  // namespace Norra::Toolbox
