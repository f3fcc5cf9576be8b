/*
 * Turns each call into one line of text in the FakeSdk record, with enum values written as their
 * numbers. The custom fields don't appear in that text; the five event methods store them in one
 * shared map instead, so only those of the latest event can be read back. Nothing is answered or
 * delayed here: a test can check the result as soon as the call returns.
 */
#pragma once
// The game-analytics service for tests: records every call as text, with the custom fields of
// the last event kept whole.

#include "platform/engine/NonOwning.h"
#include "platform/services/FakeSdk.h"
#include "platform/services/GameAnalytics.h"

namespace services {

class FakeGameAnalytics final : public GameAnalytics, public FakeSdk {
public:
    using Interface = GameAnalytics;

    bool Initialized() const { return initialized_; }
    const CustomFields& LastFields() const { return lastFields_; }
    // The mediation SDK it listens to, or null.
    AdMediation* SubscribedMediation() const { return mediation_; }

    void Initialize() override {
        Record("Initialize");
        initialized_ = true;
    }
    void NewDesignEvent(const std::string& eventId, const CustomFields& fields) override {
        Record("NewDesignEvent " + eventId);
        // Replaces the whole map, so an event sent without fields leaves it empty.
        lastFields_ = fields;
    }
    void NewProgressionEvent(AnalyticsProgressionStatus status, const std::string& progression1,
                             const std::string& progression2, std::optional<int> score, const CustomFields& fields) override {
        // The score is added only when there is one: Start with "world1", "level2" and 300 gives
        // "NewProgressionEvent 1 world1 level2 300", and without a score the text ends at
        // "level2", with no space after it.
        Record("NewProgressionEvent " + std::to_string(static_cast<int>(status)) + " " + progression1 + " " + progression2 +
               (score ? " " + std::to_string(*score) : std::string()));
        lastFields_ = fields;
    }
    void NewAdEvent(AnalyticsAdAction action, AnalyticsAdType type, const std::string& sdkName,
                    const std::string& placement, const CustomFields& fields) override {
        Record("NewAdEvent " + std::to_string(static_cast<int>(action)) + " " + std::to_string(static_cast<int>(type)) + " " +
               sdkName + " " + placement);
        lastFields_ = fields;
    }
    void NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType, const std::string& itemId,
                          const std::string& cartType, const CustomFields& fields) override {
        Record("NewBusinessEvent " + currency + " " + std::to_string(amount) + " " + itemType + " " + itemId + " " + cartType);
        lastFields_ = fields;
    }
    void NewResourceEvent(AnalyticsResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                          const std::string& itemId, const CustomFields& fields) override {
        // std::to_string writes a float with six decimals, so an amount of 2.5 is recorded as
        // "2.500000"; expected texts must match that.
        Record("NewResourceEvent " + std::to_string(static_cast<int>(flow)) + " " + currency + " " +
               std::to_string(amount) + " " + itemType + " " + itemId);
        lastFields_ = fields;
    }
    void SubscribeMediationImpressions(AdMediation& mediation) override {
        Record("SubscribeMediationImpressions");
        // Only the address is kept and no listener is added, so impression reports cause no events
        // here.
        mediation_ = &mediation;
    }

private:
    bool initialized_ = false;
    CustomFields lastFields_;
    NonOwning<AdMediation*> mediation_ = nullptr;
};

}  // namespace services
