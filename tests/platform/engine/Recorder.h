/*
 * The engine's calls all end in Note, which appends "id.Call" to a Journal owned by the test, so
 * several recorders sharing one journal show their order relative to each other.
 */
#pragma once
// A behaviour that writes every life-cycle call it gets into a shared journal.

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Behaviour {
public:
    // Not owned, and must outlive the recorder. While null, Note drops the call.
    Journal* journal = nullptr;
    std::string id;
    bool logUpdates = true;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { if (logUpdates) Note("FixedUpdate"); }
    void Update() override { if (logUpdates) Note("Update"); }
    void LateUpdate() override { if (logUpdates) Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    void Note(const std::string& what) {
        if (journal) journal->push_back(id + "." + what);
    }
};

// On an active object outside a BuildScope, Awake and OnEnable run inside AddBehaviour, before
// journal is set, and go unrecorded. Inside a BuildScope the fields come first.
inline Recorder* AddRecorder(engine::SceneObject* o, Journal& j, std::string id, bool logUpdates = false) {
    auto* r = o->AddBehaviour<Recorder>();
    r->journal = &j;
    r->id = std::move(id);
    r->logUpdates = logUpdates;
    return r;
}

}  // namespace enginetest
