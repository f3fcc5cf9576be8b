#pragma once
// The in-app review service: request a review flow, then launch it.
//
/// Threads: each `done` is called once, on the engine's main thread, through the engine's
/// main-thread queue in a later frame. Inside it a caller may do anything the main thread may,
/// including launching the flow from the request's answer. Whether the player rated is never
/// told: the launch answer only says the flow is over.
/// The desktop stand-in shows a small "rate the game" card in the window.

#include <functional>
#include <optional>

namespace services {

// What a granted request returns; launch the flow with it once.
struct ReviewInfo {
    int requestId = 0;
};

class InAppReview {
public:
    static constexpr const char* SettingKey = "inAppReview";
    virtual ~InAppReview() = default;

    /// `done` gets the review information, or nothing when the request failed.
    virtual void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>)> done) = 0;
    /// `done` gets false when the flow could not be launched.
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool launched)> done) = 0;
};

}  // namespace services
