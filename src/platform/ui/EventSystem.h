#pragma once
// Pointer events of the UI. A press goes to the topmost graphic under the pointer (canvases by
// sorting order, then drawing order within a canvas) that takes raycasts and whose canvas
// groups let raycasts through; the event then bubbles up to the first object with a handler.
// A mouse wheel's turn goes to the first scroll handler from the topmost graphic up.
// A click is sent when the pointer is released over the handler that took the press; a drag
// that begins takes the press away from it.

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/SceneObject.h"

namespace ui {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    engine::Vector2 position;       // screen pixels, origin bottom-left
    engine::Vector2 pressPosition;
    engine::Vector2 delta;          // since the last event
    engine::Vector2 scrollDelta;    // a mouse wheel's turn, in steps (y > 0: away from the player)
    NonOwning<engine::SceneObject*> pointerPress = nullptr;  // the object that took the press
    NonOwning<engine::SceneObject*> pointerDrag = nullptr;
    NonOwning<engine::SceneObject*> pointerCurrentRaycast = nullptr;
    NonOwning<const void*> pressEventCamera = nullptr;  // overlay canvases have none
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

struct RaycastResult {
    NonOwning<Graphic*> graphic = nullptr;
    NonOwning<engine::SceneObject*> object = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // drawing order within its canvas
};

class EventSystem {
public:
    // Pixels the pointer must move before a press becomes a drag.
    static constexpr float DragThreshold = 10;

    // Every graphic under a screen point, topmost first.
    static std::vector<RaycastResult> RaycastAll(engine::Vector2 screenPoint);
    static bool IsPointerOverUI(engine::Vector2 screenPoint) { return !RaycastAll(screenPoint).empty(); }
    // The current pointer's position over the UI.
    static bool IsPointerOverUI();
    static std::vector<RaycastResult> RaycastAllAtPointer();
};

// The first object from `object` up its parents with a live handler of kind H.
template <class H>
engine::SceneObject* FindHandler(engine::SceneObject* object) {
    for (engine::SceneObject* o = object; o; o = o->Parent())
        for (const auto& b : o->Behaviours())
            if (dynamic_cast<H*>(b.get()) && b->IsActiveAndEnabled()) return o;
    return nullptr;
}

void LogHandlerException(const engine::SceneObject* object, const char* what);

// Calls `call` on every live handler of kind H on `object`; a handler that throws is logged and
// the others still run.
template <class H, class F>
void ExecuteOn(engine::SceneObject* object, F&& call) {
    if (!object) return;
    std::vector<H*> handlers;
    for (const auto& b : object->Behaviours())
        if (auto* h = dynamic_cast<H*>(b.get()); h && b->IsActiveAndEnabled()) handlers.push_back(h);
    for (H* h : handlers) {
        try {
            call(*h);
        } catch (const std::exception& e) {
            LogHandlerException(object, e.what());
        }
    }
}

}  // namespace ui
