/*
 * Lays out, draws and hit-tests the objects of the active canvases, and turns raw pointer events
 * into handler calls. Layout, drawing, raycasts, the back key and button look-ups share one
 * traversal, Walk, which starts at the lowest sorting order and hands group state and clip down
 * the tree. laidOutFrame_ holds the frame of the last layout, so a raycast or look-up lays out
 * first when the current frame has none. A press lives in pointer_, press_, drag_ and pressed_
 * from Down to Up. The constructor hooks these paths into rendering and input; the destructor
 * unhooks them.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <optional>

#include "platform/engine/FrameStats.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/BackKey.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Parts.h"
#include "platform/ui/Selectable.h"

namespace ui {

using engine::SceneObject;

namespace {

constexpr int kOverlayOrder = 1000;  // over the world view

// The screen box that a rectangle covers.
Rect ScreenBox(const RectTransform& rect) {
    Vector3 c[4];
    rect.GetWorldCorners(c);
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give a zero size, not a negative one: x ranges 0 to 10 and 20 to 30
// give x0 = 20 and x1 = 10, so the width is clamped from -10 to 0.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool Inside(Rect r, Vector2 p) { return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax(); }

}  // namespace

// A null object is allowed and is logged as "?".
void LogHandlerException(const SceneObject* object, const char* what) {
    engine::Log::Error("Exception in a pointer handler of " + (object ? object->Name() : std::string("?")) + ": " + what);
}

// What Walk knows on reaching an object. It is passed by value, so what one branch adds to groups
// or clip reaches its descendants but not its siblings. An empty clip means unclipped, which
// differs from a clip of zero size.
struct UISystem::Visit {
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;  // of the visited object
    unsigned parts = 0;             // of the visited object
    GroupState groups;
    std::optional<Rect> clip;  // screen pixels
};

UISystem::UISystem() {
    auto& render = render::RenderSystem::Get();
    overlayId_ = render.AddOverlay(
        kOverlayOrder, [this](render::DrawList& list, const render::Viewport& viewport) { Draw(list, viewport); });
    // If some canvas covers the screen, the list of seen roots starts with it, so testing the
    // front one is enough.
    render.SetWorldCover([this] {
        std::vector<Canvas*> roots = ShownRoots(Roots::Seen);
        return !roots.empty() && roots.front()->CoversScreen();
    });
    auto& input = input::Input::System();
    input.SetPointerRouter([this](const input::PointerEvent& e) { return HandlePointer(e); });
    input.SetButtonLocator([this](std::span<const std::string_view> names) { return LocateFirstButton(names); });
}

// The callbacks registered in the constructor capture this, so they must go before the object
// does. The world or either system may already be gone at shutdown, hence the look-ups that can
// return null.
UISystem::~UISystem() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return;
    if (auto* render = world->FindSystem<render::RenderSystem>()) {
        render->RemoveOverlay(overlayId_);
        render->SetWorldCover(nullptr);
    }
    if (auto* input = world->FindSystem<input::InputSystem>()) {
        input->SetPointerRouter(nullptr);
        input->SetButtonLocator(nullptr);
    }
}

void UISystem::AddCanvas(Canvas* canvas) { canvases_.push_back(canvas); }

// warmed_ is compared by pointer in Draw, so a removed canvas must leave it too; otherwise a new
// canvas at the same address could pass for one already drawn.
void UISystem::RemoveCanvas(Canvas* canvas) {
    std::erase(canvases_, canvas);
    std::erase(warmed_, canvas);
}

std::vector<Canvas*> UISystem::SortedRoots() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_)
        if (c->IsActiveAndEnabled() && c->IsSortingRoot()) roots.push_back(c);
    // The sort is stable: canvases with equal sortingOrder keep the order in which they were
    // added, so the later one is drawn on top.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

// Splits the sorted roots at the topmost one that covers the screen. With A, B, C from bottom to
// top and B covering, Seen gives B and C, and Covered gives A. Without a cover seenFrom stays 0,
// so Seen gives the whole list and Covered nothing.
std::vector<Canvas*> UISystem::ShownRoots(Roots which) const {
    std::vector<Canvas*> roots = SortedRoots();
    if (which == Roots::All) return roots;
    size_t seenFrom = 0;
    for (size_t i = roots.size(); i-- > 0;) {
        if (roots[i]->CoversScreen() && roots[i]->Owner()->ActiveInHierarchy()) {
            seenFrom = i;
            break;
        }
    }
    if (which == Roots::Seen) roots.erase(roots.begin(), roots.begin() + static_cast<long>(seenFrom));
    else roots.resize(seenFrom);
    return roots;
}

// Visits depth first, a parent before its children and children in index order. This is the
// drawing order, so a later visit lies on top; PressBack and RaycastAll rely on that, and
// UpdateLayout relies on parents coming first.
void UISystem::Walk(const std::function<void(SceneObject&, const Visit&)>& visit, Roots which) {
    std::function<void(SceneObject&, Visit)> descend = [&](SceneObject& object, Visit state) {
        if (!object.ActiveSelf()) return;
        state.rect = object.GetBehaviour<RectTransform>();
        state.parts = PartsOf(object, state.rect);
        // The test against state.canvas lets the root through, since the walk starts on the object
        // that carries it.
        if (auto* nested = FindPart<Canvas>(object, state.parts, kCanvasPart);
            nested && nested != state.canvas && nested->IsActiveAndEnabled() && nested->overrideSorting)
            return;  // drawn in its own turn
        for (CanvasGroup* g : FindParts<CanvasGroup>(object, state.parts, kCanvasGroupPart)) {
            if (!g->Enabled()) continue;
            // Nested groups multiply alpha and need both flags set: 0.5 inside 0.5 gives 0.25, and
            // one non-interactable group switches off what is below it. ignoreParentGroups drops
            // what was inherited and starts again from this group's own values.
            GroupState mine{g->alpha, g->interactable, g->blocksRaycasts};
            if (g->ignoreParentGroups) state.groups = mine;
            else state.groups = {state.groups.alpha * mine.alpha, state.groups.interactable && mine.interactable,
                                 state.groups.blocksRaycasts && mine.blocksRaycasts};
        }
        visit(object, state);
        // The mask is applied after the visit, so it clips the children and not the masked object
        // itself. A mask within a mask narrows the clip to the overlap of both boxes.
        if (auto* mask = FindPart<RectMask2D>(object, state.parts, kMaskPart); mask && mask->Enabled()) {
            Rect box = ScreenBox(*RectTransform::Of(&object));
            state.clip = state.clip ? Intersect(*state.clip, box) : box;
        }
        for (int i = 0; i < object.ChildCount(); ++i) descend(*object.GetChild(i), state);
    };
    for (Canvas* root : ShownRoots(which)) {
        SceneObject* object = root->Owner();
        // descend looks at ActiveSelf alone, so an inactive ancestor above the canvas has to be
        // caught here.
        if (!object->ActiveInHierarchy()) continue;
        Visit start;
        start.canvas = root;
        // The walk starts below the canvas's ancestors, so their group state is fetched up front.
        // A clip is not: a canvas sorted on its own starts unclipped.
        if (object->Parent()) start.groups = GroupsOf(object->Parent());
        descend(*object, start);
    }
}

void UISystem::UpdateLayout() {
    engine::FrameStats::Scope timing(engine::FramePhase::Layout);
    // Marked before the work starts, so a raycast or look-up made during the layout does not start
    // another one.
    laidOutFrame_ = engine::Time::FrameCount();
    int w = engine::Screen::Width(), h = engine::Screen::Height();
    // Root canvases take their size from the screen first, because the rectangles below them are
    // placed from it in the walk.
    for (Canvas* c : canvases_)
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) c->FitScreen(w, h);
    Walk([](SceneObject& object, const Visit& visit) {
        // Skips the rectangle of a root canvas, which FitScreen has just set; other rectangles are
        // placed here, including that of a nested canvas.
        if (visit.rect && (FindPart<Canvas>(object, visit.parts, kCanvasPart) != visit.canvas || !visit.canvas->IsRootCanvas()))
            visit.rect->Apply();
        ApplyLayout(object, visit.parts);
    });
}

void UISystem::Input() {
    if (input::Input::System().KeyDown(input::Key::Escape)) PressBack();
}

// Prefers targets with a rectangle, which get a simulated tap at their centre, and turns to
// targets without one when no such target is shown. A covered target ends the search with false
// instead of passing the key to one further down.
bool UISystem::PressBack() {
    if (pressed_) return false;  // a finger is on the UI
    BackKeyTarget* top = nullptr;
    if (!backTargets_.empty()) {
        Walk([&](SceneObject& object, const Visit& visit) {
            if (!visit.rect) return;
            // Overwritten on each match, so the last one in drawing order, the topmost, remains.
            if (auto* target = object.GetBehaviour<BackKeyTarget>(); target && target->Enabled()) top = target;
        });
    }
    if (top) {
        const Vector2 at = RectTransform::Of(top->Owner())->WorldCenter();
        auto hits = RaycastAll(at);
        // The tap must land on the target itself: if something else is in front at its centre, the
        // key does nothing.
        if (hits.empty() || FindHandler<IPointerClickHandler>(hits.front().object) != top->Owner()) return false;
        // Going through HandlePointer gives the target the same down, up and click calls as a
        // finger, with pointer id 0 because other ids are turned away.
        HandlePointer({input::PointerPhase::Down, at, 0});
        HandlePointer({input::PointerPhase::Up, at, 0});
        return true;
    }
    // Runs backwards so that the target enabled last answers first. These targets have no place on
    // the screen, so any UI hit at its middle counts as covering them.
    for (auto it = backTargets_.rbegin(); it != backTargets_.rend(); ++it) {
        BackKeyTarget* target = *it;
        if (!target->IsActiveAndEnabled() || target->GetBehaviour<RectTransform>()) continue;
        const Vector2 middle{engine::Screen::Width() / 2.f, engine::Screen::Height() / 2.f};
        if (!RaycastAll(middle).empty()) return false;  // covered
        target->onBack.Invoke();
        // Returning straight after the callback matters: it may add or remove targets, which would
        // invalidate the iterator.
        return true;
    }
    return false;
}

void UISystem::Render() {
    // Drawing lays out; on demand with nothing to draw on, raycasts and look-ups lay out when asked.
    if (layoutOnDemand_ && !render::RenderSystem::Get().GetBackend()) return;
    if (laidOutFrame_ != engine::Time::FrameCount()) UpdateLayout();
}

void UISystem::Draw(render::DrawList& list, const render::Viewport& viewport) {
    UpdateLayout();
    DrawRoots(list, viewport, Roots::Seen);
    // What a cover hides is drawn once where nobody sees it (again when other canvases come under
    // it): text and pictures that show for the first time when the cover goes are made now.
    std::vector<Canvas*> covered = ShownRoots(Roots::Covered);
    // The same covered canvases in the same order need no second pass. When the cover goes, the
    // list becomes empty and is stored as such, so the next cover triggers the pass again.
    if (covered == warmed_) return;
    warmed_ = std::move(covered);
    scratch_.Clear();
    DrawRoots(scratch_, viewport, Roots::Covered);
    scratch_.Clear();
}

// Keeps at most one clip pushed, since visit.clip is already the intersection of the masks above.
// Neighbours with an equal clip share it, and it is swapped only when the value changes.
void UISystem::DrawRoots(render::DrawList& list, const render::Viewport& viewport, Roots which) {
    // UI coordinates grow upwards and the target's grow downwards. With a viewport height of 1080,
    // y = 100 becomes 980; a clip from y 100 to 150 likewise starts at 1080 - 150 = 930.
    const engine::Affine2D screenToTarget{1, 0, 0, -1, 0, static_cast<float>(viewport.height)};
    std::optional<Rect> pushed;
    Walk([&](SceneObject& object, const Visit& visit) {
        if (visit.clip != pushed) {
            if (pushed) list.PopClip();
            if (visit.clip) {
                const Rect& c = *visit.clip;
                list.PushClip({static_cast<int>(std::floor(c.xMin())), static_cast<int>(std::floor(viewport.height - c.yMax())),
                               static_cast<int>(std::ceil(c.width)), static_cast<int>(std::ceil(c.height))});
            }
            pushed = visit.clip;
        }
        // Skips this object's graphics only. The walk still goes on to its children, where a group
        // with ignoreParentGroups can be visible again.
        if (visit.groups.alpha <= 0) return;
        for (Graphic* g : FindParts<Graphic>(object, visit.parts, kGraphicPart))
            if (g->IsActiveAndEnabled()) g->DrawGraphic(list, screenToTarget * object.transform().WorldMatrix(), visit.groups.alpha);
    }, which);
    if (pushed) list.PopClip();
}

// Returns the hits with the topmost first, so callers take front() as the object under the point.
// It walks the covered canvases too; their hits come after those of the cover.
std::vector<RaycastResult> UISystem::RaycastAll(Vector2 screenPoint) {
    if (laidOutFrame_ != engine::Time::FrameCount()) UpdateLayout();
    std::vector<RaycastResult> hits;
    int depth = 0;
    Walk([&](SceneObject& object, const Visit& visit) {
        // Counted before the filters, so depth is the place in the whole drawing order and not
        // among the hits.
        ++depth;
        if (!visit.groups.blocksRaycasts || (visit.clip && !Inside(*visit.clip, screenPoint))) return;
        for (Graphic* g : FindParts<Graphic>(object, visit.parts, kGraphicPart)) {
            if (!g->raycastTarget || !g->IsActiveAndEnabled()) continue;
            // Graphics test in their own space, so the point goes through the inverse matrix,
            // which accounts for rotation and scale.
            Vector2 local = object.transform().WorldMatrix().Inverse().Apply(screenPoint);
            if (g->HitTest(local)) hits.push_back({g, &object, visit.canvas->sortingOrder, depth});
        }
    });
    std::reverse(hits.begin(), hits.end());  // the last drawn is on top
    return hits;
}

// A gesture belongs to the UI if its Down hit something. Move and Up of a press that began
// elsewhere return false, even when the pointer is over a canvas by then.
bool UISystem::HandlePointer(const input::PointerEvent& event) {
    if (event.pointerId != 0) return false;
    switch (event.phase) {
        case input::PointerPhase::Down: {
            pointer_ = {};
            pointer_.position = pointer_.pressPosition = event.position;
            Press(pointer_);
            return pressed_;
        }
        case input::PointerPhase::Move:
            if (!pressed_) return false;
            pointer_.delta = event.position - pointer_.position;
            pointer_.position = event.position;
            Move(pointer_);
            return true;
        case input::PointerPhase::Up:
            if (!pressed_) return false;
            pointer_.delta = event.position - pointer_.position;
            pointer_.position = event.position;
            // Runs the last stretch as a move first, so a drag handler gets the final position,
            // and a jump past the threshold starts the drag before the release.
            Move(pointer_);
            Release(pointer_);
            return true;
        case input::PointerPhase::Scroll: {
            auto hits = RaycastAll(event.position);
            SceneObject* target = hits.empty() ? nullptr : FindHandler<IScrollHandler>(hits.front().object);
            if (!target) return false;
            // Uses its own event data, so scrolling during a press leaves pointer_ alone.
            PointerEventData data;
            data.position = event.position;
            data.scrollDelta = event.scroll;
            data.pointerCurrentRaycast = hits.front().object;
            ExecuteOn<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data); });
            return true;
        }
    }
    return false;
}

// Any hit claims the press, even without a handler, which keeps taps on a plain panel from
// reaching the game. An object that handles down takes precedence over one that handles only
// clicks as the press target.
void UISystem::Press(PointerEventData& data) {
    auto hits = RaycastAll(data.position);
    pressed_ = !hits.empty();
    press_ = nullptr;
    drag_ = nullptr;
    if (!pressed_) return;
    SceneObject* target = hits.front().object;
    data.pointerCurrentRaycast = target;
    SceneObject* down = FindHandler<IPointerDownHandler>(target);
    SceneObject* press = down ? down : FindHandler<IPointerClickHandler>(target);
    press_ = press;
    drag_ = FindHandler<IDragHandler>(target);
    data.pointerPress = press;
    data.pointerDrag = drag_.Get();
    data.eligibleForClick = true;
    ExecuteOn<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UISystem::Move(PointerEventData& data) {
    // Read again from the references at each event, because handlers run in between and can change
    // what is pressed.
    data.pointerPress = press_.Get();
    data.pointerDrag = drag_.Get();
    if (!data.pointerDrag) return;
    // Measured from the press position, not the last one, so many small moves add up to a drag.
    // The move that crosses the threshold sends OnBeginDrag and then OnDrag.
    if (!data.dragging && engine::Vector2::Distance(data.position, data.pressPosition) >= EventSystem::DragThreshold) {
        data.dragging = true;
        ExecuteOn<IBeginDragHandler>(data.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // If one object takes both press and drag, it keeps the press and can still be clicked on
        // release.
        if (data.pointerPress && data.pointerPress != data.pointerDrag) {
            // The drag takes the press away: no click will follow.
            ExecuteOn<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            press_ = nullptr;
            data.pointerPress = nullptr;
        }
    }
    if (data.dragging) ExecuteOn<IDragHandler>(data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data); });
}

// The order is up, click, end of drag. The raycast comes after OnPointerUp, so objects that
// handler deactivates are no longer hit. pressed_ is cleared last, so PressBack returns false
// while these handlers run.
void UISystem::Release(PointerEventData& data) {
    data.pointerPress = press_.Get();
    data.pointerDrag = drag_.Get();
    ExecuteOn<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    auto hits = RaycastAll(data.position);
    SceneObject* over = hits.empty() ? nullptr : hits.front().object;
    data.pointerCurrentRaycast = over;
    if (data.pointerPress && data.eligibleForClick && FindHandler<IPointerClickHandler>(over) == data.pointerPress)
        ExecuteOn<IPointerClickHandler>(data.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging) ExecuteOn<IEndDragHandler>(data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    pressed_ = false;
    press_ = nullptr;
    drag_ = nullptr;
}

std::optional<Vector2> UISystem::LocateButton(std::string_view name) {
    auto found = LocateFirstButton({&name, 1});
    if (!found) return std::nullopt;
    return found->point;
}

// The order of names decides, not the order on screen. If names[2] is found first, later objects
// are compared with names[0] and names[1] alone; at index 0 the range is empty and nothing can
// replace it. Among objects with the same name, the first one visited with an active button wins.
std::optional<input::InputSystem::FoundButton> UISystem::LocateFirstButton(std::span<const std::string_view> names) {
    if (names.empty()) return std::nullopt;
    if (laidOutFrame_ != engine::Time::FrameCount()) UpdateLayout();
    std::optional<input::InputSystem::FoundButton> found;
    Walk([&](SceneObject& object, const Visit&) {
        // Only names before the best one found so far can still win.
        const size_t end = found ? found->index : names.size();
        const auto name = std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(end), object.Name());
        if (name == names.begin() + static_cast<std::ptrdiff_t>(end)) return;
        if (auto* button = object.GetBehaviour<Button>(); button && button->IsActiveAndEnabled())
            found = input::InputSystem::FoundButton{static_cast<size_t>(name - names.begin()), RectTransform::Of(&object)->WorldCenter()};
    });
    return found;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) { return UISystem::Get().RaycastAll(screenPoint); }

bool EventSystem::IsPointerOverUI() { return IsPointerOverUI(input::Input::PointerPosition()); }

std::vector<RaycastResult> EventSystem::RaycastAllAtPointer() { return RaycastAll(input::Input::PointerPosition()); }

}  // namespace ui
