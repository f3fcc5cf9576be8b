#include "toolbox/review/InAppReviewManager.h"

#include <memory>

#include "platform/services/Services.h"

namespace Norra::Toolbox {

void InAppReviewManager::TriggerInAppReview() {
    if (_inProgress) return;  // one flow at a time
    StartRoutine(RequestReview());
}

engine::Routine InAppReviewManager::RequestReview() {
    _inProgress = true;
    _reviewManager = &services::Services::Get<services::InAppReview>();
    struct Answer {
        bool done = false;
        std::optional<services::ReviewInfo> info;
    };
    auto request = std::make_shared<Answer>();
    _reviewManager->RequestReviewFlow([request](std::optional<services::ReviewInfo> info) {
        request->info = info;
        request->done = true;
    });
    co_await engine::WaitUntil([request] { return request->done; });
    if (!request->info) {
        _inProgress = false;
        co_return;
    }
    _reviewInfo = request->info;
    auto launched = std::make_shared<bool>(false);
    _reviewManager->LaunchReviewFlow(*_reviewInfo, [launched](bool) { *launched = true; });
    co_await engine::WaitUntil([launched] { return *launched; });
    _reviewInfo.reset();
    _inProgress = false;
}

}  // namespace Norra::Toolbox
