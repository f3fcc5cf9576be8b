#pragma once
// The kinds of UI behaviour an object carries, as flags, so that the per-frame passes look up
// only the kinds an object has. An object's rect transform keeps its flags until the object's
// behaviours change; the lookups themselves still go through the object, so a behaviour that
// is being destroyed is skipped as before.

#include "platform/engine/SceneObject.h"

namespace ui {

class RectTransform;

enum Part : unsigned {
    kCanvasPart = 1u << 0,
    kCanvasGroupPart = 1u << 1,
    kMaskPart = 1u << 2,
    kLayoutGroupPart = 1u << 3,
    kFitterPart = 1u << 4,
    kGraphicPart = 1u << 5,
};

// The parts of `object`; `rect` is its rect transform (null: none), which caches them.
unsigned PartsOf(const engine::SceneObject& object, const RectTransform* rect);

// The object's behaviour of type T, looked up only when `parts` has `kind`.
template <class T>
T* FindPart(const engine::SceneObject& object, unsigned parts, Part kind) {
    return (parts & kind) ? object.GetBehaviour<T>() : nullptr;
}

template <class T>
std::vector<T*> FindParts(const engine::SceneObject& object, unsigned parts, Part kind) {
    return (parts & kind) ? object.GetBehaviours<T>() : std::vector<T*>{};
}

}  // namespace ui
