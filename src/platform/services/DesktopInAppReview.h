#pragma once
// The in-app review service on the desktop: every request is granted; launching the flow shows
// the "rate the game" card (DesktopReviewCard) and the flow is over when the player answers it;
// the log says how (the real service never tells the game).

#include "platform/services/InAppReview.h"
#include "platform/services/Support.h"

namespace services {

class DesktopInAppReview final : public InAppReview, private DesktopStandIn {
public:
    using Interface = InAppReview;

    DesktopInAppReview() : DesktopStandIn(InAppReview::SettingKey) {}

    void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) override;

private:
    int requests_ = 0;
};

}  // namespace services
