/*
 * Counts recorded calls and passes answers to the main thread, or keeps them while held_ is set.
 */
#include "platform/services/FakeSdk.h"

namespace services {

int FakeSdk::CallCount(std::string_view prefix) const {
    int n = 0;
    // The prefix must end at a space or at the end of the text: "Fetch" counts "Fetch 60" but not
    // "FetchAll".
    for (const auto& c : calls_)
        if (c.compare(0, prefix.size(), prefix) == 0 && (c.size() == prefix.size() || c[prefix.size()] == ' '))
            ++n;
    return n;
}

void FakeSdk::ReleaseAnswers() {
    auto pending = std::move(pending_);
    pending_.clear();
    // Released answers skip delay_, and held_ stays set, so later answers are kept again.
    for (auto& work : pending) RunOnMainThread(life_.Guard(std::move(work)));
}

void FakeSdk::Answer(std::function<void()> work) {
    if (held_) pending_.push_back(std::move(work));
    else RunOnMainThread(life_.Guard(std::move(work)), delay_);
}

}  // namespace services
