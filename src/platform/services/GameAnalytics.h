#pragma once
// The game-analytics service: start-up, design, progression, ad, business and resource events,
// and its subscription to the ad mediation SDK's impression reports.
//
/// Threads: every call is made on the main thread and returns at once; the service sends in the
/// background and calls nothing back. Events sent before Initialize are the service's to drop.
/// SubscribeMediationImpressions adds listeners to the mediation SDK's revenue reports; they run
/// on the main thread when those reports come (see AdMediation.h).
/// The desktop stand-in batches events to the local collector as the real service does, and
/// turns each impression report into an impression event.

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace services {

class AdMediation;

enum class AnalyticsAdAction { Undefined = 0, Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4, Request = 5, Loaded = 6 };
enum class AnalyticsAdType { Undefined = 0, Video = 1, RewardedVideo = 2, Playable = 3, Interstitial = 4, OfferWall = 5, Banner = 6 };
enum class AnalyticsProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class AnalyticsResourceFlow { Undefined = 0, Source = 1, Sink = 2 };

// Custom fields of an event: text, integers and floating numbers by name. The service never
// merges them with its global fields.
using CustomFields = std::map<std::string, std::variant<std::string, long long, double>>;

class GameAnalytics {
public:
    static constexpr const char* SettingKey = "gameAnalytics";
    virtual ~GameAnalytics() = default;

    virtual void Initialize() = 0;
    virtual void NewDesignEvent(const std::string& eventId, const CustomFields& fields = {}) = 0;
    virtual void NewProgressionEvent(AnalyticsProgressionStatus status, const std::string& progression1,
                                     const std::string& progression2, std::optional<int> score,
                                     const CustomFields& fields = {}) = 0;
    virtual void NewAdEvent(AnalyticsAdAction action, AnalyticsAdType type, const std::string& sdkName,
                            const std::string& placement, const CustomFields& fields = {}) = 0;
    virtual void NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                  const std::string& itemId, const std::string& cartType,
                                  const CustomFields& fields = {}) = 0;
    virtual void NewResourceEvent(AnalyticsResourceFlow flow, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId,
                                  const CustomFields& fields = {}) = 0;
    /// Listens to the impression reports of `mediation` from now on; a second call does nothing.
    /// The mediation SDK must outlive this service's use of it (both live for the whole run).
    virtual void SubscribeMediationImpressions(AdMediation& mediation) = 0;
};

}  // namespace services
