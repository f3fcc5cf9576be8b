#pragma once
// Initialises the configured saved objects when it is created, in list order. Each object is
// initialised once: one that is already live (another scene's manager, or its owner, got to it
// first) keeps its record, so that every reader holds the same one. A scene that runs alone
// lists the saved objects it reads in a manager of its own.

#include <vector>

#include "toolbox/saving/SavedObjectBase.h"
#include "platform/engine/Behaviour.h"

namespace Norra::Toolbox {

class SaveLoadManager : public engine::Behaviour {
public:
    // Scene data: the order of initialisation and of saving.
    std::vector<SavedObjectBase*> savedObjects;

    void Awake() override { InitAll(); }

    // Initialises the objects that are not live yet. One that fails is logged and the others go on.
    void InitAll();
    void SaveAll();
    void AddSavedObject(SavedObjectBase* sob) { savedObjects.push_back(sob); }
    std::vector<SavedObjectBase*>& GetSavedObjects() { return savedObjects; }
};

}  // namespace Norra::Toolbox
