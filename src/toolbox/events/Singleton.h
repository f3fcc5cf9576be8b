#pragma once
// One live instance per behaviour type. The first instance created wins; a later one logs
// "Trying to create a second instance of <type>" and its whole scene object is destroyed.
// Derived classes that override Awake or OnDestroy call these first.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"

namespace Norra::Toolbox {

template <class T>
class Singleton : public engine::Behaviour {
public:
    static T* Instance() { return instance_.Get(); }
    static bool InstanceExists() { return instance_.Get() != nullptr; }
    static bool TryGetInstance(T*& result) {
        result = instance_.Get();
        return result != nullptr;
    }

protected:
    // The creation hook.
    void Awake() override {
        if (instance_.Get() && instance_.Get() != this) {
            engine::Log::Warning(engine::Format("Trying to create a second instance of {0}", engine::TypeNameOf<T>()));
            engine::Destroy(Owner());
            return;
        }
        instance_ = static_cast<T*>(this);
    }
    // The destruction hook.
    void OnDestroy() override {
        if (instance_.Get() == this) instance_.Reset();
    }

private:
    inline static engine::Ref<T> instance_;
};

}  // namespace Norra::Toolbox
