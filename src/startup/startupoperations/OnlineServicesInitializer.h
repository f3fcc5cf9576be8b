#pragma once
// Initialises the engine's online-services layer in the background when it starts; the answer
// comes back on the main thread and is only logged. Nothing waits for it.

#include <string>

#include "platform/engine/Behaviour.h"

namespace startup {

class OnlineServicesInitializer : public engine::Behaviour {
public:
    std::string environment = "production";

    void Start() override;
};

}  // namespace startup
