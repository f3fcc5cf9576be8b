#pragma once
// The in-app review service for tests: requests are granted and launches succeed unless the
// test says otherwise; answers come as the test says.

#include "platform/services/FakeSdk.h"
#include "platform/services/InAppReview.h"

namespace services {

class FakeInAppReview final : public InAppReview, public FakeSdk {
public:
    using Interface = InAppReview;

    bool requestGranted = true;
    bool launchSucceeds = true;

    void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>)> done) override {
        Record("RequestReviewFlow");
        int id = ++requests_;
        Answer([this, id, done = std::move(done)] {
            done(requestGranted ? std::optional<ReviewInfo>(ReviewInfo{id}) : std::nullopt);
        });
    }
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) override {
        Record("LaunchReviewFlow " + std::to_string(info.requestId));
        Answer([this, done = std::move(done)] { done(launchSucceeds); });
    }

private:
    int requests_ = 0;
};

}  // namespace services
