/*
 * Keeps the tree of scene objects and tells behaviours when their object becomes active or
 * inactive. Each object is owned by its parent's child list or by its scene's root list, and
 * parent_ and scene_ only point back. Inside a BuildScope, creation and SetActive record state
 * without running callbacks. Outside one, changes go through PropagateActivation, whose callbacks
 * may alter or destroy the very objects being walked. Templates and copies come from running a
 * prefab function, and destruction is normally queued in the World.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/World.h"

namespace engine {

SceneObject::SceneObject(std::string name) { SetName(std::move(name)); }

SceneObject::~SceneObject() {
    // Children go before this object's own behaviours; member destruction alone would take them
    // the other way round.
    children_.clear();
    behaviours_.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    World& w = World::Current();
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject* raw = owned.get();
    // Marks the object as under construction and lists it in the World, which holds back
    // activation calls for it until the build is over.
    if (w.buildDepth_ > 0) {
        raw->constructing_ = true;
        w.builtObjects_.emplace_back(raw);
    }
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(owned));
        return raw;
    }
    // A root needs a scene to own it, so without an active one an already loaded "Untitled" scene
    // is made.
    if (!w.activeScene_) {
        w.scenes_.push_back(std::make_unique<Scene>("Untitled", w.nextSceneHandle_++));
        w.activeScene_ = w.scenes_.back().get();
        w.activeScene_->loaded_ = true;
    }
    raw->scene_ = w.activeScene_;
    w.activeScene_->roots_.push_back(std::move(owned));
    return raw;
}

SceneObject* SceneObject::CreateIn(Scene& scene, std::string name) {
    World& w = World::Current();
    // Create puts roots into the active scene, so the given scene stands in for it during the
    // call.
    Scene* saved = w.activeScene_;
    w.activeScene_ = &scene;
    SceneObject* o = Create(std::move(name));
    w.activeScene_ = saved;
    return o;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Effective state is compared, not the flag: under an inactive parent both values are false
    // and no callbacks run.
    bool was = ActiveInHierarchy();
    activeSelf_ = active;
    if (constructing_ || destroying_) return;
    bool now = ActiveInHierarchy();
    if (was != now) PropagateActivation(now);
}

void SceneObject::PropagateActivation(bool nowActive) {
    World& w = World::Current();
    // Callbacks below may destroy this object, so self is tested after them and before any member
    // is touched again.
    Ref<SceneObject> self(this);
    if (nowActive) {
        // Indexed because a callback may add behaviours, and a growing vector would invalidate
        // iterators.
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            // An earlier callback may have switched the object off again; the rest then must not
            // be enabled.
            if (!ActiveInHierarchy()) return;
            Behaviour* b = behaviours_[i].get();
            if (b->destroying_) continue;
            if (!b->awoken_) w.Awaken(b);
            if (!self || !ActiveInHierarchy()) return;
            if (b->enabled_) w.EnableBehaviour(b);
            if (!self) return;
        }
        for (size_t i = 0; i < children_.size(); ++i) {
            if (!ActiveInHierarchy()) return;
            SceneObject* c = children_[i].get();
            if (c->activeSelf_ && !c->constructing_) c->PropagateActivation(true);
            if (!self) return;
        }
    } else {
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i].get();
            w.DisableBehaviour(b);
            w.StopRoutinesOf(b, true);
            if (!self) return;
        }
        for (size_t i = 0; i < children_.size(); ++i) {
            SceneObject* c = children_[i].get();
            // A child whose own flag is off was already inactive, so nothing changes for it or its
            // descendants.
            if (c->activeSelf_ && !c->constructing_) c->PropagateActivation(false);
            if (!self) return;
        }
    }
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    // Every object stores its own scene pointer, so the whole subtree has to follow.
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Walking up from the new parent also catches an object being made its own parent.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) {
            Log::Error("Cannot make '" + Name() + "' a child of its own descendant");
            return;
        }
    // World values and the active state are read first, since all of them depend on the parent
    // about to change.
    Vector3 pos = transform_.Position();
    Vector3 euler = transform_.EulerAngles();
    Vector3 scale = transform_.LossyScale();
    bool was = ActiveInHierarchy();

    std::vector<std::unique_ptr<SceneObject>>* from = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    std::unique_ptr<SceneObject> owned;
    if (from) {
        auto it = std::find_if(from->begin(), from->end(), [this](const auto& u) { return u.get() == this; });
        if (it != from->end()) {
            // Ownership is taken out before the erase, which would otherwise destroy this object.
            owned = std::move(*it);
            from->erase(it);
        }
    }
    if (!owned) return;
    parent_ = parent;
    if (parent) {
        SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(owned));
    } else {
        // Without a parent the object becomes a root of the scene it is already in.
        scene_->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetEulerAngles(euler);
        Vector3 parentScale = parent ? parent->transform_.LossyScale() : Vector3::One();
        // Local scale is world scale over parent scale: 2 under a parent of 4 gives 0.5. For a
        // parent scale near zero the world value is kept, avoiding a division by zero.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
        transform_.SetLocalScale({safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                                  safeDiv(scale.z, parentScale.z)});
    }
    bool now = ActiveInHierarchy();
    if (!constructing_ && !destroying_ && was != now) PropagateActivation(now);
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// Takes the first child with a matching name at each level and does not go back to try a later one
// of the same name. An empty path gives null, not this object.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : cur->children_)
            if (c->Name() == part) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

// The header only forward-declares Behaviour, so its templates reach these fields through
// functions defined here.
void SceneObject::SetFrameCalls(Behaviour* behaviour, unsigned char calls) { behaviour->frameCalls_ = calls; }
void SceneObject::SetTypeHash(Behaviour* behaviour, size_t hash) { behaviour->typeHash_ = hash; }
size_t SceneObject::TypeHashOf(const Behaviour* b) { return b->typeHash_; }

void SceneObject::AttachBehaviour(std::unique_ptr<Behaviour> behaviour) {
    Behaviour* b = behaviour.get();
    b->owner_ = this;
    behaviours_.push_back(std::move(behaviour));
    // A behaviour added to an inactive object is awoken later, when PropagateActivation first
    // reaches it.
    if (constructing_ || destroying_ || !ActiveInHierarchy()) return;
    World& w = World::Current();
    Ref<Behaviour> ref(b);
    w.Awaken(b);
    // Awake may destroy the behaviour, disable it or deactivate the object, so all three are
    // checked again before enabling.
    if (ref && b->enabled_ && ActiveInHierarchy()) w.EnableBehaviour(b);
}

bool SceneObject::IsBehaviourDestroying(const Behaviour* b) { return b->destroying_; }

const std::type_info& SceneObject::TypeOf(const Behaviour* b) { return typeid(*b); }

void SceneObject::SendTriggerEnter2D(Collider2D* other) {
    Ref<SceneObject> self(this);
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i].get();
        if (!b->live_) continue;
        // An exception from one behaviour is logged and the remaining ones still get the call.
        try {
            b->OnTriggerEnter2D(other);
        } catch (const std::exception& e) {
            Log::Error(Format("Exception in {0}.OnTriggerEnter2D on '{1}': {2}", TypeNameOf(*b), Name(), e.what()));
        }
        if (!self) return;
    }
}

void SceneObject::WalkAll(const std::function<void(SceneObject&)>& fn) {
    fn(*this);
    // Indexed so that fn may add children during the walk; those are visited too.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->WalkAll(fn);
}

// ---- prefabs and destruction ----

SceneObject* MakeTemplate(std::string name, PrefabFunction build, SceneObject* parent) {
    BuildScope scope;
    SceneObject* root = SceneObject::Create(std::move(name), parent);
    root->prefab_ = std::make_shared<PrefabFunction>(std::move(build));
    (*root->prefab_)(*root);
    // Still inside the scope, so this only clears the flag and sends no disable calls.
    root->SetActive(false);
    return root;
}

namespace {
SceneObject* Copy(const SceneObject* original, SceneObject* parent, const Vector3* worldPosition) {
    if (!original || !original->Prefab()) {
        Log::Error("Instantiate needs an object made by a prefab function");
        return nullptr;
    }
    BuildScope scope;
    SceneObject* copy = SceneObject::Create(original->Name() + "(Clone)", parent);
    // Set before the prefab function runs, so the function can still override tag and layer.
    copy->SetTag(original->Tag());
    copy->SetLayer(original->Layer());
    // This copy of the pointer keeps the function alive while it runs, whatever happens to the
    // original.
    std::shared_ptr<PrefabFunction> fn = original->Prefab();
    (*fn)(*copy);
    // Comes after the function, so it wins over a position set there, and before the scope ends,
    // so Awake already sees it.
    if (worldPosition) copy->transform().SetPosition(*worldPosition);
    return copy;
}
}  // namespace

SceneObject* Instantiate(const SceneObject* original, SceneObject* parent) {
    return Copy(original, parent, nullptr);
}

SceneObject* Instantiate(const SceneObject* original, SceneObject* parent, Vector3 worldPosition) {
    return Copy(original, parent, &worldPosition);
}

void Destroy(SceneObject* object) {
    // The flag keeps an object from being queued twice; it also stops SetActive from propagating.
    if (!object || object->destroying_) return;
    object->destroying_ = true;
    World::Current().pendingDestroyObjects_.push_back(object);
}

void Destroy(Behaviour* behaviour) {
    if (!behaviour || behaviour->destroying_) return;
    // From here on GetBehaviour skips it, although it stays in the object's list until the queue
    // is handled.
    behaviour->destroying_ = true;
    World::Current().pendingDestroyBehaviours_.push_back(behaviour);
}

namespace {
// The parameters live in the coroutine frame across the wait. Holding a Ref instead of a plain
// pointer lets the object be destroyed earlier by other means.
Routine DestroyLater(Ref<SceneObject> object, float seconds) {
    co_await WaitSeconds(seconds);
    if (SceneObject* o = object.Get()) Destroy(o);
}
}  // namespace

void Destroy(SceneObject* object, float seconds) {
    if (!object) return;
    // Started on the World, not on one of the object's behaviours, so deactivating the object does
    // not cancel the countdown. Even 0 seconds suspends once, as WaitSeconds is never ready at
    // once.
    World::Current().StartRoutine(DestroyLater(Ref<SceneObject>(object), seconds));
}

void DestroyImmediate(SceneObject* object) {
    if (!object) return;
    World::Current().DestroyObjectNow(object);
}

}  // namespace engine
