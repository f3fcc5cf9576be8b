#pragma once
// The in-app review service on the desktop: every request is granted; launching the flow shows
// the "rate the game" card (until the card is drawn, the flow ends at once and says so in the
// log).

#include "platform/services/InAppReview.h"
#include "platform/services/Support.h"

namespace services {

class DesktopInAppReview final : public InAppReview, private DesktopStandIn {
public:
    DesktopInAppReview() : DesktopStandIn(InAppReview::SettingKey) {}

    void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) override;

private:
    int requests_ = 0;
};

}  // namespace services
