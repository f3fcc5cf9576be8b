#pragma once
// Connects the game-analytics service to the ad mediation SDK's impression revenue reports.

#include "platform/engine/Behaviour.h"

namespace analytics {

class MaxImpressionSubscriber : public engine::Behaviour {
public:
    // For scene wiring; nothing in the code calls it.
    void SubscribeMaxImpressions();
};

}  // namespace analytics
