#pragma once
// The common part of the test fakes: a record of the calls made, and control over when the
// answers of asynchronous calls arrive.
//
//   auto& ads = services::Services::Install<services::FakeAdMediation>();
//   ads.HoldAnswers();                 // answers wait until released
//   ... code under test calls ads.InitializeSdk() ...
//   EXPECT_EQ(ads.CallCount("InitializeSdk"), 1);
//   ads.ReleaseAnswers();              // handed to the main thread: they arrive next frame
//
// Answers always come on the main thread through the engine's main-thread queue, never inside
// the call that asked for them, as the real SDKs do.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Support.h"

namespace services {

class FakeSdk {
public:
    // Every call, as "Name arg1 arg2" in call order.
    const std::vector<std::string>& Calls() const { return calls_; }
    // Calls whose text starts with `prefix` ("LoadInterstitial", "LogEvent level_start").
    int CallCount(std::string_view prefix) const;
    bool WasCalled(std::string_view prefix) const { return CallCount(prefix) > 0; }
    void ClearCalls() { calls_.clear(); }

    // Answers arrive in the next frame (the default), or once `seconds` of real time have passed.
    void AnswerAfter(double seconds) { delay_ = seconds; held_ = false; }
    // Answers are kept until ReleaseAnswers (or dropped by DropAnswers: an SDK that never answers).
    void HoldAnswers() { held_ = true; }
    int HeldAnswerCount() const { return static_cast<int>(pending_.size()); }
    // Hands the kept answers to the main thread in the order they were asked for.
    void ReleaseAnswers();
    void DropAnswers() { pending_.clear(); }

protected:
    void Record(std::string call) { calls_.push_back(std::move(call)); }
    // Sends an answer the way the test asked for.
    void Answer(std::function<void()> work);

private:
    std::vector<std::string> calls_;
    std::vector<std::function<void()>> pending_;
    double delay_ = 0;
    bool held_ = false;
    Lifetime life_;
};

}  // namespace services
