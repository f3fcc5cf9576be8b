#pragma once
// Base of everything the engine can destroy or reference weakly: scene objects, behaviours and
// data assets. Ref<T> is a weak handle that reads as empty once its target is destroyed.

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/NonOwning.h"

namespace engine {

class Object {
public:
    Object() : life_(std::make_shared<Object*>(this)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Weak token: expires when the object is deleted.
    std::weak_ptr<Object*> LifeToken() const { return life_; }

protected:
    std::string name_;

private:
    std::shared_ptr<Object*> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* target) : target_(target) {  // NOLINT: pointers convert like the engine's references
        if (target) life_ = static_cast<const Object*>(target)->LifeToken();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}  // NOLINT

    T* Get() const { return (target_ && !life_.expired()) ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True when the handle was set and its target has since been destroyed.
    bool IsMissing() const { return target_ && life_.expired(); }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    NonOwning<T*> target_ = nullptr;
    std::weak_ptr<Object*> life_;
};

}  // namespace engine
