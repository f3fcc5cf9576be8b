#pragma once
// Draws the game's pictures and sounds ahead of need, one a frame, so that no scene that loads
// later (behind the fade) pays for making them in one long frame.

#include <functional>
#include <vector>

#include "platform/engine/Behaviour.h"

namespace app {

class ArtWarmUp : public engine::Behaviour {
public:
    void Awake() override;
    void Update() override;

    int Pending() const { return static_cast<int>(jobs_.size() - next_); }

private:
    std::vector<std::function<void()>> jobs_;
    size_t next_ = 0;
};

}  // namespace app
