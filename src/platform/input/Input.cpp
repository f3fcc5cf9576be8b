/*
 * Collects the events that sources push and turns them into the state the game reads for one
 * frame. Input() clears the one-frame flags, polls the sources, shows the raw events to the
 * observer, then routes pointers and after them keys. Route() offers a pointer to the UI and
 * derives the primary state from the answer; held and position carry over between frames.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/engine/Screen.h"

namespace input {

void InputSystem::Input() {
    primaryDown_ = primaryUp_ = false;
    keysDown_.clear();
    // A source may add or remove sources while it polls.
    auto sources = sources_;
    for (const auto& source : sources) source->Poll(*this);

    if (observer_) observer_(pendingPointers_, pendingKeys_);
    // Routing works on a moved-out list, so an event pushed by the router waits for the next frame
    // instead of disturbing this loop.
    auto pointers = std::move(pendingPointers_);
    pendingPointers_.clear();
    for (const PointerEvent& e : pointers) Route(e);

    for (Key key : pendingKeys_) {
        keysDown_.push_back(key);
        if (key == Key::Space || key == Key::Return) primaryDown_ = true;
    }
    pendingKeys_.clear();
}

void InputSystem::Route(const PointerEvent& event) {
    // The router sees every pointer id; only pointer 0 goes on to change the state below.
    bool taken = router_ && router_(event);
    if (event.pointerId != 0) return;
    pointerPosition_ = event.position;
    switch (event.phase) {
        case PointerPhase::Down:
            pressTakenByUi_ = taken;
            primaryHeld_ = true;
            if (!taken) primaryDown_ = true;
            break;
        case PointerPhase::Up:
            // A release counts only if its press reached the game: after a press the UI took, the
            // up sets no flag.
            if (primaryHeld_ && !pressTakenByUi_) primaryUp_ = true;
            primaryHeld_ = false;
            pressTakenByUi_ = false;
            break;
        case PointerPhase::Move:
        case PointerPhase::Scroll:
            break;
    }
}

void InputSystem::AddSource(std::shared_ptr<InputSource> source) { sources_.push_back(std::move(source)); }

void InputSystem::RemoveSource(const InputSource* source) {
    std::erase_if(sources_, [source](const auto& s) { return s.get() == source; });
}

void InputSystem::PushPointer(PointerEvent event) { pendingPointers_.push_back(event); }

void InputSystem::PushKey(Key key) { pendingKeys_.push_back(key); }

std::optional<engine::Vector2> InputSystem::LocateButton(std::string_view name) const {
    auto found = LocateFirstButton({&name, 1});
    if (!found) return std::nullopt;
    return found->point;
}

std::optional<InputSystem::FoundButton> InputSystem::LocateFirstButton(std::span<const std::string_view> names) const {
    if (!locator_) return std::nullopt;
    return locator_(names);
}

engine::Vector2 InputSystem::FromWindowPixels(engine::Vector2 windowPixel) const {
    if (windowMapping_) return windowMapping_(windowPixel);
    // At a height of 900, window y 420 becomes 480.
    return {windowPixel.x, static_cast<float>(engine::Screen::Height()) - windowPixel.y};
}

bool InputSystem::KeyDown(Key key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

}  // namespace input
