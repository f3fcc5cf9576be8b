#pragma once
// A full-screen effect that covers the screen while scenes change and uncovers it again.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Response.h"
#include "platform/ui/Canvas.h"

namespace startup {

class TransitionEffect : public engine::Behaviour {
public:
    engine::Ref<ui::Canvas> canvas;
    // Runs when the effect starts uncovering the screen.
    engine::Response<> OnClear;

    // Enables the canvas that draws the effect.
    virtual void Init();
    // Covers the screen; returns how long that takes in seconds (callers ignore it).
    virtual float FillScreen() = 0;
    // Calls every OnClear callback.
    virtual void ClearScreen();

    // Stops the tweens of the effect.
    void OnDestroy() override;
};

}  // namespace startup
