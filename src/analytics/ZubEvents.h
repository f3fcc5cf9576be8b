#pragma once
// The event records edited inside analytics objects: the channel that triggers the event and
// what the event is made of. Assets are referenced by pointer (the registry owns them).

#include <string>
#include <vector>

#include "analytics/AnalyticsEnums.h"
#include "analytics/EventParameters.h"
#include "state/PurchaseInfo.h"
#include "toolbox/resources/ResourceEventDataHandler.h"
#include "state/AdvertisementInfo.h"
#include "toolbox/events/GameEvent.h"


namespace analytics {

// The last change of one resource lives with the toolbox's inventory, which writes it.
using Norra::Toolbox::ResourceEventData;
using Norra::Toolbox::ResourceEventDataHandler;

struct ZubBaseEvent {
    Norra::Toolbox::GameEvent* gameEvent = nullptr;
};

struct ZubStandardEvent : ZubBaseEvent {
    std::string eventKey;
};

// The four parameter lists of the parametric records, in this order.
struct ZubParameterLists {
    std::vector<ZubEventParameter<std::string>> stringParameters;
    std::vector<ZubEventParameter<std::int32_t>> intParameters;
    std::vector<ZubEventParameter<double>> doubleParameters;
    std::vector<ZubEventParameter<std::int64_t>> longParameters;
};

struct ZubParametricEvent : ZubStandardEvent, ZubParameterLists {};

struct ZubAdsEvent : ZubBaseEvent {
    AnalyticsAdType gaAdType = AnalyticsAdType::Undefined;
    AnalyticsAdAction gaAdAction = AnalyticsAdAction::Undefined;
    ads::AdvertisementInfo* advertisementInfo = nullptr;
};
struct ZubParametricAdsEvent : ZubAdsEvent, ZubParameterLists {};

struct ZubBusinessEvent : ZubStandardEvent {
    PurchaseInfo* purchaseInfo = nullptr;
};
struct ZubParametricBusinessEvent : ZubBusinessEvent, ZubParameterLists {};

struct ZubProgressionEvent : ZubStandardEvent {
    AnalyticsProgressionStatus progressionStatus = AnalyticsProgressionStatus::Undefined;
    StringEventParameter* progression = nullptr;
    StringEventParameter* attemptsCountParameter = nullptr;  // may be unset
    IntEventParameter* score = nullptr;                      // may be unset
};
struct ZubParametricProgressionEvent : ZubProgressionEvent, ZubParameterLists {};

struct ZubResourceEvent : ZubBaseEvent {
    ResourceEventDataHandler* resourceEventDataHandler = nullptr;
};
struct ZubParametricResourceEvent : ZubResourceEvent, ZubParameterLists {};

struct ZubCpmEvent : ZubBaseEvent {
    ads::AdvertisementInfo* advertisementInfo = nullptr;
};

// A designer's list of events of one type (the generator's input).
template <class T>
struct ZubEventList {
    explicit ZubEventList(std::string type) : eventType(std::move(type)) {}
    std::string eventType;
    std::vector<T> zubEvents;
};

}  // namespace analytics
