/*
 * Sends each kind of analytics object to two services when its channel is raised. A SendEvent
 * reads the parameters and records as they are at that moment, passes the main values to the
 * game-analytics call as arguments, and puts them with the extra parameters in a map for the
 * app-analytics event. Where the game-analytics call comes before the main values are added, its
 * map holds the extra parameters only. The senders dereference required assets unchecked, relying
 * on the file reader having refused records without them.
 */
#include "analytics/AnalyticsObjects.h"

#include "analytics/EventSender.h"
#include "analytics/GameAnalyticsCalls.h"
#include "toolbox/extensions/EnumHelper.h"

namespace analytics {

namespace {
using Ext = EventDictionaryExtensions;

void SendToAppAnalytics(const std::string& name, const EventDictionary& map) {
    EventSender::LogFirebaseParametricEvent(name, Ext::GetAsParameter(map));
}

std::string Text(const std::optional<std::string>& v) { return v.value_or(std::string()); }

// "currency", "value", "item_type", "item_id", "card_type" of a purchase; a text may be absent.
void AddPurchaseEntries(EventDictionary& m, const PurchaseInfo& p) {
    // A key already in the map keeps its first value and the new one is only logged. An absent
    // text still adds its key, with an empty EventValue.
    auto text = [&](const char* key, const std::optional<std::string>& v) {
        if (m.ContainsKey(key)) engine::Log::Error(std::string("Dictionary already contains key (string): ") + key);
        else m.Add(key, v ? EventValue(*v) : EventValue());
    };
    text("currency", p.Currency());
    Ext::AddKvp(m, Kvp<float>("value", static_cast<float>(p.Amount())));
    text("item_type", p.ItemType());
    text("item_id", p.ItemId());
    text("card_type", p.CardType());
}

// The amount goes over as an int in hundredths, so 2.5 is sent as 250. Absent texts become empty
// strings, and fields may be null when there are no extra parameters.
void SendBusinessToGa(const PurchaseInfo& p, const EventDictionary* fields) {
    ga::NewBusinessEvent(Text(p.Currency()), static_cast<int>(p.Amount() * 100), Text(p.ItemType()), Text(p.ItemId()),
                         Text(p.CardType()), fields);
}
}  // namespace

void StandardAnalyticsObject::SendEvent() {
    ga::NewDesignEvent(zubEvent.eventKey);
    EventSender::LogFirebaseEvent(zubEvent.eventKey);
}

void ParametricAnalyticsObject::SendEvent() {
    EventDictionary m = GenerateDictionary(zubEvent);
    ga::NewDesignEvent(zubEvent.eventKey, &m);
    SendToAppAnalytics(zubEvent.eventKey, m);
}

// The app-analytics name is fixed as "purchase"; the object's eventKey is not used.
void BusinessAnalyticsObject::SendEvent() {
    const PurchaseInfo& p = *zubEvent.purchaseInfo;
    SendBusinessToGa(p, nullptr);
    EventDictionary m;
    AddPurchaseEntries(m, p);
    SendToAppAnalytics("purchase", m);
}

void ParametricBusinessAnalyticsObject::SendEvent() {
    const PurchaseInfo& p = *zubEvent.purchaseInfo;
    EventDictionary m = GenerateDictionary(zubEvent);
    // Only this key reports a purchase to game analytics; other keys reach app analytics alone. It
    // runs before AddPurchaseEntries so that the map does not repeat values passed as arguments.
    if (zubEvent.eventKey == "purchase_success") SendBusinessToGa(p, &m);
    AddPurchaseEntries(m, p);
    SendToAppAnalytics(zubEvent.eventKey, m);
}

void ParametricProgressionAnalyticsObject::SendEvent() {
    auto& e = zubEvent;
    // Without a score parameter, -1 goes to the game-analytics call, while the map gets no score
    // entry.
    const int score = e.score ? e.score->GetParameterValue() : -1;
    const std::string attempts = e.attemptsCountParameter ? e.attemptsCountParameter->GetParameterValue() : "-1";
    const std::string level = e.progression->GetParameterValue();
    EventDictionary m = GenerateDictionary(e);
    Ext::AddKvp(m, Kvp<std::string>(e.progression->GetParameterKey(), level));
    if (e.score) Ext::AddKvp(m, Kvp<std::int32_t>(e.score->GetParameterKey(), score));
    if (e.attemptsCountParameter) Ext::AddKvp(m, Kvp<std::string>(e.attemptsCountParameter->GetParameterKey(), attempts));
    ga::NewProgressionEvent(e.progressionStatus, e.progression->GetParameterValue(), std::string(), score, &m);
    SendToAppAnalytics(e.eventKey, m);
}

void ParametricResourceAnalyticsObject::SendEvent() {
    const ResourceEventData& d = zubEvent.resourceEventDataHandler->resourceEventData;
    EventDictionary m = GenerateDictionary(zubEvent);
    // A flow type that names no enum member is sent as Undefined instead of stopping the event.
    const AnalyticsResourceFlow flow = MemberNamed<AnalyticsResourceFlow>(d.ResourceFlowType()).value_or(AnalyticsResourceFlow::Undefined);
    ga::NewResourceEvent(flow, d.Currency(), d.Amount(), d.ItemType(), d.ItemId(), &m);
    Ext::AddKvp(m, Kvp<std::string>("flowType", d.ResourceFlowType()));
    Ext::AddKvp(m, Kvp<std::string>("currency", d.Currency()));
    Ext::AddKvp(m, Kvp<float>("amount", d.Amount()));
    Ext::AddKvp(m, Kvp<std::string>("itemType", d.ItemType()));
    Ext::AddKvp(m, Kvp<std::string>("itemId", d.ItemId()));
    // Only the exact text "Source" counts as earning; other flow types go out as spending.
    SendToAppAnalytics(d.ResourceFlowType() == "Source" ? "earn_virtual_currency" : "spend_virtual_currency", m);
}

// The tests run from low to high and a later match overwrites an earlier one, so their order
// matters. For 60000 the name becomes greaterthan10, then greaterthan100, then greaterthan500, and
// stays there because 60000 is below CPM_1000. A value equal to a lower bound belongs to the
// higher band: 1000 gives greaterthan10.
std::string CpmAnalyticsObject::CpmEventName(double v) {
    std::string name;
    if (v < CPM_10) name = "paidCPMlessthan10";
    if (v >= CPM_10 && v < CPM_2500) name = "paidCPMgreaterthan10";
    if (v >= CPM_100 && v < CPM_2500) name = "paidCPMgreaterthan100";
    if (v >= CPM_500 && v < CPM_2500) name = "paidCPMgreaterthan500";
    if (v >= CPM_1000 && v < CPM_2500) name = "paidCPMgreaterthan1000";
    return name;
}

}  // namespace analytics
