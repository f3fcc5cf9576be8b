#include "platform/services/DesktopInAppReview.h"

#include "platform/engine/Log.h"

namespace services {

void DesktopInAppReview::RequestReviewFlow(std::function<void(std::optional<ReviewInfo>)> done) {
    int id = ++requests_;
    Later([id, done = std::move(done)] { done(ReviewInfo{id}); });
}

void DesktopInAppReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) {
    engine::Log::Info("[DesktopInAppReview] Review flow " + std::to_string(info.requestId) + " launched");
    Later([done = std::move(done)] { done(true); });
}

}  // namespace services
