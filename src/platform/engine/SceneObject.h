#pragma once
// Scene objects: a name, a tag, an active flag, a transform, behaviours and children.
// A scene owns its root objects; an object owns its behaviours and its children.

#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/NonOwning.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {

class Behaviour;
class Scene;
class World;
class Collider2D;

// Builds the content of a prefab under its root object (children, behaviours, fields).
using PrefabFunction = std::function<void(class SceneObject& root)>;


// The frame calls that a behaviour type declares itself (or through a base between it and
// Behaviour): the frame skips the empty ones it only inherits.
enum FrameCall : unsigned char { kFixedUpdateCall = 1, kUpdateCall = 2, kLateUpdateCall = 4, kAllFrameCalls = 7 };
template <class T>
constexpr unsigned char FrameCallsOf() {
    using Plain = void (Behaviour::*)();
    unsigned char calls = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) calls |= kFixedUpdateCall;
    if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) calls |= kUpdateCall;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) calls |= kLateUpdateCall;
    return calls;
}

class SceneObject final : public Object {
public:
    // A new active object under `parent`, or a root of the active scene when parent is null.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // A root object of the given scene.
    static SceneObject* CreateIn(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* Parent() const { return parent_; }
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* GetChild(int index) const;
    // Finds a descendant by a "a/b/c" path of names, active or not.
    SceneObject* Find(std::string_view path) const;
    Scene* GetScene() const { return scene_; }
    // Pending destruction at the end of this frame.
    bool IsDestroying() const { return destroying_; }

    template <class T, class... Args>
    T* AddBehaviour(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        SetFrameCalls(raw, FrameCallsOf<T>());
        SetTypeHash(raw, TypeHash<T>());
        AttachBehaviour(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetBehaviour() const {
        for (const auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get()); t && !IsBehaviourDestroying(b.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (const auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get()); t && !IsBehaviourDestroying(b.get())) out.push_back(t);
        return out;
    }
    // The live behaviours whose type is exactly T (a final class), without a cast's search of the
    // class tree: for paths walked every frame.
    template <class T, class F>
    void ForEachOfExactType(F&& fn) const {
        static_assert(std::is_final_v<T>, "only a final class has no behaviours of a derived type");
        const size_t want = TypeHash<T>();
        for (const auto& b : behaviours_) {
            const size_t hash = TypeHashOf(b.get());
            if (hash != 0 && hash != want) continue;  // another type, told without comparing names
            if (TypeOf(b.get()) == typeid(T) && !IsBehaviourDestroying(b.get())) fn(static_cast<T*>(b.get()));
        }
    }
    // This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetBehaviourInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const SceneObject& o) {
            if (!found) found = o.GetBehaviour<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.GetBehaviours<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetBehaviourInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetBehaviour<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

    // Runs OnTriggerEnter2D on the live behaviours of this object.
    void SendTriggerEnter2D(Collider2D* other);

    // Prefab support: the function that built this object, when it is a template or a copy.
    const std::shared_ptr<PrefabFunction>& Prefab() const { return prefab_; }

    // Internal to the engine.
    void WalkAll(const std::function<void(SceneObject&)>& fn);

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Behaviour;
    friend SceneObject* MakeTemplate(std::string, PrefabFunction, SceneObject*);
    friend SceneObject* Instantiate(const SceneObject*, SceneObject*);
    friend void Destroy(SceneObject*);

    explicit SceneObject(std::string name);
    void AttachBehaviour(std::unique_ptr<Behaviour> behaviour);
    static void SetFrameCalls(Behaviour* behaviour, unsigned char calls);
    static void SetTypeHash(Behaviour* behaviour, size_t hash);
    static size_t TypeHashOf(const Behaviour* b);
    template <class T>
    static size_t TypeHash() {
        static const size_t hash = typeid(T).hash_code();
        return hash;
    }
    static bool IsBehaviourDestroying(const Behaviour* b);
    static const std::type_info& TypeOf(const Behaviour* b);  // the dynamic type (Behaviour is incomplete here)
    template <class F>
    void Walk(bool includeInactive, F&& fn) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        WalkFrom(includeInactive, fn);
    }
    template <class F>
    bool WalkFrom(bool includeInactive, F& fn) const {
        if (!fn(*this)) return false;
        for (const auto& c : children_)
            if ((includeInactive || c->activeSelf_) && !c->WalkFrom(includeInactive, fn)) return false;
        return true;
    }
    void PropagateActivation(bool nowActive);
    void SetSceneRecursive(Scene* scene);

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool constructing_ = false;  // built inside a BuildScope that has not ended
    Transform transform_{this};
    NonOwning<SceneObject*> parent_ = nullptr;
    NonOwning<Scene*> scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::shared_ptr<PrefabFunction> prefab_;
};

// While a BuildScope lives, new objects and behaviours get no Awake or OnEnable; when the
// outermost scope ends they all get them, in creation order, parents before children. Scene
// builders and prefab functions run inside one, so fields set after AddBehaviour are seen by Awake.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// A template: an inactive object built by `build`, kept to be copied.
SceneObject* MakeTemplate(std::string name, PrefabFunction build, SceneObject* parent = nullptr);
// A copy of a template (or of any object made by a prefab function): the function runs again
// under `parent`. The copy is active and named after the original with "(Clone)".
SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr);
SceneObject* Instantiate(const SceneObject* original, SceneObject* parent, Vector3 worldPosition);

// Destruction at the end of the frame (OnDisable, then OnDestroy).
void Destroy(SceneObject* object);
void Destroy(Behaviour* behaviour);
// Destruction after `seconds` of game time.
void Destroy(SceneObject* object, float seconds);
// Destruction now; for the engine's own teardown and for tests.
void DestroyImmediate(SceneObject* object);

}  // namespace engine
