#pragma once
// Behaviours: script components on scene objects, called by the engine at life-cycle points.
//
// Order of the life-cycle points:
//  - Awake: once, when the behaviour's object is first active in the hierarchy (at once for a
//    behaviour added to an active object, or when an inactive object is first activated), even if
//    the behaviour itself is disabled. Objects built in a BuildScope (scene loads, prefab copies)
//    all get Awake and OnEnable, object by object, before any of them gets Start.
//  - OnEnable: right after Awake, and every time the behaviour becomes enabled while its object is
//    active in the hierarchy.
//  - Start: once, at the start of the first frame after the behaviour was first enabled, before
//    its first FixedUpdate or Update. A behaviour added during a frame gets its Start next frame.
//  - Each frame: Start of new behaviours, then as many fixed steps as the accumulated time asks
//    (FixedUpdate on every behaviour, then the physics step with its OnTriggerEnter2D calls), then
//    Update, routine resumes, tweens, LateUpdate, rendering, end-of-frame routines, and last the
//    destructions asked during the frame.
//  - OnDisable: when the behaviour is disabled or its object leaves the active hierarchy, and
//    before OnDestroy for a behaviour that was enabled.
//  - OnDestroy: at the end of the frame in which Destroy was called, for a behaviour that had Awake.
//  - OnApplicationPause(paused) and OnApplicationQuit: on every awake behaviour of an active object.
// An exception that escapes any of these is logged with the object's name and the frame goes on.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/NonOwning.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace engine {

class Collider2D;

// The name of a delayed call: a constant declared once beside the method it stands for, so that a
// misspelt name fails to compile (`static constexpr engine::InvokeName kHidePrize{"HidePrize"};`).
class InvokeName {
public:
    consteval explicit InvokeName(const char* name) : name_(name) {}
    constexpr std::string_view View() const { return name_; }
    friend constexpr bool operator==(InvokeName a, InvokeName b) { return a.name_ == b.name_; }

private:
    std::string_view name_;
};

class Behaviour : public Object {
public:
    Behaviour() = default;
    ~Behaviour() override;

    SceneObject* Owner() const { return owner_; }
    Transform& transform() const { return owner_->transform(); }
    const std::string& Name() const { return owner_->Name(); }
    const std::string& Tag() const { return owner_->Tag(); }
    bool CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }
    template <class T>
    T* GetBehaviour() const { return owner_->GetBehaviour<T>(); }
    template <class T>
    T* GetBehaviourInChildren(bool includeInactive = false) const {
        return owner_->GetBehaviourInChildren<T>(includeInactive);
    }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }
    // Awake has run and OnEnable is in effect: the behaviour receives the frame calls.
    bool IsLive() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Starts a routine owned by this behaviour; fails with an error line on an inactive object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

    // Calls `call` after `seconds` of game time; named so it can be cancelled. Delayed calls go on
    // while the object is inactive and end with the behaviour.
    void Invoke(InvokeName name, std::function<void()> call, float seconds);
    void InvokeRepeating(InvokeName name, std::function<void()> call, float seconds, float repeatRate);
    void CancelInvoke(InvokeName name);
    void CancelInvoke();
    bool IsInvoking(InvokeName name) const;

private:
    friend class SceneObject;
    friend class World;
    friend struct RoutineEntry;
    friend void Destroy(Behaviour*);

    NonOwning<SceneObject*> owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startPending_ = false;
    bool live_ = false;
    bool destroying_ = false;
    unsigned char frameCalls_ = kAllFrameCalls;
    size_t typeHash_ = 0;  // of its exact type when AddBehaviour made it; 0: not known
    int liveIndex_ = -1;
    std::vector<std::shared_ptr<RoutineEntry>> routines_;
    struct Invocation {
        InvokeName name;
        RoutineHandle handle;
    };
    std::vector<Invocation> invocations_;
};

}  // namespace engine
