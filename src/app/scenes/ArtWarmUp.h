#pragma once
// Makes the game's pictures, sounds and fonts ahead of need on workers, so that no frame (the
// first one included) and no scene that loads later pays for making them.

#include "platform/engine/Behaviour.h"

namespace app {

// Starts the work; once per process, any later call does nothing. Main thread.
void WarmUpAhead();

// Calls WarmUpAhead when its scene is built, for runs that did not start it earlier.
class ArtWarmUp : public engine::Behaviour {
public:
    void Awake() override { WarmUpAhead(); }
};

}  // namespace app
