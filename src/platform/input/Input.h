#pragma once
// Pointer and key input of a frame. Sources (the window, a headless script) push events; at the
// start of each frame the input system takes them in order, offers every pointer event to the
// UI first, and keeps for the game only the presses that no UI element took.
//
//   if (input::Input::GetPrimaryPointerDown()) Jump();

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/World.h"

namespace input {

enum class Key { Space, Return, Escape, Other };

enum class PointerPhase { Down, Move, Up, Scroll };

// Positions are screen pixels with the origin at the bottom-left corner of the picture.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    engine::Vector2 position;
    int pointerId = 0;  // 0 is the primary pointer (the mouse or the first finger)
    // Scroll: the mouse wheel's turn at `position`, in steps; y > 0 turns it away from the player.
    engine::Vector2 scroll{};
};

class InputSystem;

// Something that delivers events once per frame: the window's event queue or a script.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(InputSystem& input) = 0;
};

class InputSystem final : public engine::EngineSystem {
public:
    // Answers whether a UI element took the event.
    using PointerRouter = std::function<bool(const PointerEvent&)>;
    // A shown button: its place in the names asked for and the screen point at its centre.
    struct FoundButton {
        size_t index;
        engine::Vector2 point;
    };
    // The first of `names` whose button is shown, looked for in one pass over the UI.
    using ButtonLocator = std::function<std::optional<FoundButton>(std::span<const std::string_view> names)>;

    void Input() override;

    void AddSource(std::shared_ptr<InputSource> source);
    void RemoveSource(const InputSource* source);
    void PushPointer(PointerEvent event);
    void PushKey(Key key);

    // Window pixels (from the top left) to pointer positions (from the bottom left of the
    // picture); the presentation sets it for its window. Without one the picture is the screen.
    using WindowMapping = std::function<engine::Vector2(engine::Vector2 windowPixel)>;
    void SetWindowMapping(WindowMapping mapping) { windowMapping_ = std::move(mapping); }
    engine::Vector2 FromWindowPixels(engine::Vector2 windowPixel) const;

    // Called once a frame with the frame's events, in order (often none), after the sources have
    // polled and before the UI and the game take them: the input recorder.
    using Observer = std::function<void(const std::vector<PointerEvent>&, const std::vector<Key>&)>;
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    void SetPointerRouter(PointerRouter router) { router_ = std::move(router); }
    void SetButtonLocator(ButtonLocator locator) { locator_ = std::move(locator); }
    std::optional<engine::Vector2> LocateButton(std::string_view name) const;
    std::optional<FoundButton> LocateFirstButton(std::span<const std::string_view> names) const;

    // The primary pointer went down in this frame where no UI element took it, or a tap key
    // (space, enter) was pressed.
    bool PrimaryPointerDown() const { return primaryDown_; }
    bool PrimaryPointerUp() const { return primaryUp_; }
    bool PrimaryPointerHeld() const { return primaryHeld_; }
    engine::Vector2 PointerPosition() const { return pointerPosition_; }
    bool KeyDown(Key key) const;

private:
    void Route(const PointerEvent& event);

    std::vector<std::shared_ptr<InputSource>> sources_;
    std::vector<PointerEvent> pendingPointers_;
    std::vector<Key> pendingKeys_;
    std::vector<Key> keysDown_;
    PointerRouter router_;
    Observer observer_;
    ButtonLocator locator_;
    WindowMapping windowMapping_;
    engine::Vector2 pointerPosition_;
    bool primaryDown_ = false;
    bool primaryUp_ = false;
    bool primaryHeld_ = false;
    bool pressTakenByUi_ = false;
};

// The running world's input, as game code reads it.
class Input {
public:
    static InputSystem& System() { return engine::World::Current().GetSystem<InputSystem>(); }
    static bool GetPrimaryPointerDown() { return System().PrimaryPointerDown(); }
    static bool GetPrimaryPointerUp() { return System().PrimaryPointerUp(); }
    static bool GetPrimaryPointer() { return System().PrimaryPointerHeld(); }
    static engine::Vector2 PointerPosition() { return System().PointerPosition(); }
    static bool GetKeyDown(Key key) { return System().KeyDown(key); }
};

}  // namespace input
