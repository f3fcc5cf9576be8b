/*
 * Sends events and user properties to the shared local collector. Both go through Hand, which
 * queues them while collection is off; switching it on empties the queue in order.
 */
#include "platform/services/DesktopAppAnalytics.h"

namespace services {

namespace {
constexpr const char* kCollector = "app-analytics";
constexpr size_t kKeptBackLimit = 10000;
}  // namespace

void DesktopAppAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    if (Setting("dependencyNeverAnswers", false)) return;
    auto status = DependencyStatusFromName(Setting<std::string>("dependencyStatus", "Available"));
    Later([status, done = std::move(done)] { done(status); }, Setting("dependencySeconds", 0.2));
}

// When the queue is full the oldest entry is dropped, so the latest 10000 survive.
void DesktopAppAnalytics::Hand(std::string name, CollectedFields fields) {
    if (!collection_) {
        if (keptBack_.size() >= kKeptBackLimit) keptBack_.pop_front();
        keptBack_.emplace_back(std::move(name), std::move(fields));
        return;
    }
    DesktopCollector::Shared().Submit(kCollector, std::move(name), std::move(fields));
}

void DesktopAppAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    collection_ = enabled;
    if (!enabled) return;
    // collection_ is already true here, so Hand submits each entry instead of queueing it again.
    while (!keptBack_.empty()) {
        auto [name, fields] = std::move(keptBack_.front());
        keptBack_.pop_front();
        Hand(std::move(name), std::move(fields));
    }
}

void DesktopAppAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    CollectedFields fields;
    fields.reserve(parameters.size());
    // Each parameter's own type is passed on to CollectedValue, not turned into text first.
    for (const auto& p : parameters)
        std::visit([&](const auto& v) { fields.emplace_back(p.name, CollectedValue(v)); }, p.value);
    Hand(name, std::move(fields));
}

void DesktopAppAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    // Travels as an event of this name, so it keeps its place among the events.
    Hand("user_property", CollectedFields{{"name", name}, {"value", value}});
}

}  // namespace services
