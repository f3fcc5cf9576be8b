#pragma once
// The UI's part in every frame: it lays out the canvases (root canvases fitted to the screen,
// rect transforms placed, layout groups and size fitters applied, parents before children),
// draws them over the world view by sorting order, and takes the pointer events before the
// game does, and answers the back key (see BackKey.h). Headless runs lay out and route events the
// same way; they only skip drawing (and, on demand, the layout of frames nobody looks at).

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Backend.h"
#include "platform/render/DrawList.h"
#include "platform/ui/EventSystem.h"

namespace ui {

class BackKeyTarget;
class Canvas;

class UISystem final : public engine::EngineSystem {
public:
    static UISystem& Get() { return engine::World::Current().GetSystem<UISystem>(); }

    UISystem();
    ~UISystem() override;

    void Input() override;
    void Render() override;
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void AddBackTarget(BackKeyTarget* target) { backTargets_.push_back(target); }
    void RemoveBackTarget(BackKeyTarget* target) { std::erase(backTargets_, target); }
    // What the back key does: acts on the topmost shown target; false when none took it.
    bool PressBack();

    // Lays out every canvas now.
    void UpdateLayout();
    // With nothing to draw on, lay out only for raycasts and button look-ups, not every frame:
    // for runs whose UI nobody reads (a headless run without a screenshot).
    void SetLayoutOnDemand(bool onDemand) { layoutOnDemand_ = onDemand; }
    std::vector<RaycastResult> RaycastAll(engine::Vector2 screenPoint);
    // Takes a pointer event; true when a UI element took it.
    bool HandlePointer(const input::PointerEvent& event);
    // The screen centre of the shown button whose object has this name.
    std::optional<engine::Vector2> LocateButton(std::string_view name);
    // The first of `names` whose button is shown, in one walk.
    std::optional<input::InputSystem::FoundButton> LocateFirstButton(std::span<const std::string_view> names);
    void Draw(render::DrawList& list, const render::Viewport& viewport);

private:
    struct Visit;
    // Which shown canvases a walk visits: all, those on the screen, or those under one that
    // covers the screen.
    enum class Roots { All, Seen, Covered };
    // Calls `visit` for every object of the shown canvases in drawing order.
    void Walk(const std::function<void(engine::SceneObject&, const Visit&)>& visit, Roots which = Roots::All);
    std::vector<Canvas*> ShownRoots(Roots which) const;
    // Draws the canvases of `which` into `list`.
    void DrawRoots(render::DrawList& list, const render::Viewport& viewport, Roots which);
    std::vector<Canvas*> SortedRoots() const;
    void Press(PointerEventData& data);
    void Release(PointerEventData& data);
    void Move(PointerEventData& data);

    std::vector<Canvas*> canvases_;
    std::vector<BackKeyTarget*> backTargets_;  // in the order they were enabled
    int overlayId_ = 0;
    long long laidOutFrame_ = -1;
    bool layoutOnDemand_ = false;
    render::DrawList scratch_;  // what is drawn under a cover, for its first-time work only
    std::vector<Canvas*> warmed_;
    PointerEventData pointer_;
    engine::Ref<engine::SceneObject> press_, drag_;
    bool pressed_ = false;
};

}  // namespace ui
