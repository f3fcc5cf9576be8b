/*
 * Runs the review flow as a routine that turns two service callbacks into waits: each callback
 * sets a shared flag, and the routine resumes once it sees the flag set. `_inProgress` is raised
 * as the routine starts and lowered on both of its exits.
 */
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
    // Shared with the callback, so an answer that comes after the routine's frame is gone still
    // writes to live memory. `launched` below is shared for the same reason.
    auto request = std::make_shared<Answer>();
    _reviewManager->RequestReviewFlow([request](std::optional<services::ReviewInfo> info) {
        request->info = info;
        request->done = true;
    });
    // Awaiters with captures are bound to locals (see Routine.h: the compiler may destroy a
    // co_await temporary twice).
    auto answered = engine::WaitUntil([request] { return request->done; });
    co_await answered;
    if (!request->info) {
        _inProgress = false;
        co_return;
    }
    _reviewInfo = request->info;
    auto launched = std::make_shared<bool>(false);
    _reviewManager->LaunchReviewFlow(*_reviewInfo, [launched](bool) { *launched = true; });
    auto closed = engine::WaitUntil([launched] { return *launched; });
    co_await closed;
    _reviewInfo.reset();
    _inProgress = false;
}

}  // namespace Norra::Toolbox
