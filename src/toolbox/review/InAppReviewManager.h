#pragma once
// Asks the platform's in-app review service for its review flow and launches it: request the
// flow and wait; stop quietly when it was refused; otherwise keep the review information, launch
// the flow with it and wait until it is over; then drop the information. Whether the player
// rated is never told.

#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"
#include "platform/services/InAppReview.h"

namespace Norra::Toolbox {

class InAppReviewManager : public engine::Behaviour {
public:
    void TriggerInAppReview();
    // A flow cut short by the object going inactive may be started again.
    void OnDisable() override {
        _reviewInfo.reset();
        _inProgress = false;
    }

    // The information of the flow under way, if one is.
    const std::optional<services::ReviewInfo>& ReviewInfo() const { return _reviewInfo; }
    bool InProgress() const { return _inProgress; }

private:
    engine::Routine RequestReview();

    services::InAppReview* _reviewManager = nullptr;  // non-owning: the world's service
    std::optional<services::ReviewInfo> _reviewInfo;
    bool _inProgress = false;
};

}  // namespace Norra::Toolbox
