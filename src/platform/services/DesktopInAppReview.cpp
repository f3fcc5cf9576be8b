/*
 * Grants each review request under a running id and reports a launched flow as `true` through
 * Later, whether the player rates, declines or there is no scene to show the card in.
 */
#include "platform/services/DesktopInAppReview.h"

#include "platform/engine/Log.h"
#include "platform/services/DesktopReviewCard.h"

namespace services {

void DesktopInAppReview::RequestReviewFlow(std::function<void(std::optional<ReviewInfo>)> done) {
    int id = ++requests_;
    Later([id, done = std::move(done)] { done(ReviewInfo{id}); });
}

void DesktopInAppReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) {
    const std::string flow = "[DesktopInAppReview] Review flow " + std::to_string(info.requestId);
    DesktopReviewCard* card = DesktopReviewCard::Get();
    if (!card) {
        engine::Log::Info(flow + " ended at once: no scene to show the card in");
        Later([done = std::move(done)] { done(true); });
        return;
    }
    engine::Log::Info(flow + " launched");
    // The answer may come after this service is gone; the life watch then stops it and `done` is
    // not called. Zero stars means "not now".
    card->Show([this, alive = Life().Watch(), flow, done = std::move(done)](int stars) {
        if (!alive.lock()) return;
        engine::Log::Info(flow + (stars > 0 ? " finished: rated " + std::to_string(stars) + " of 5" : std::string(" finished: not now")));
        Later([done] { done(true); });
    });
}

}  // namespace services
