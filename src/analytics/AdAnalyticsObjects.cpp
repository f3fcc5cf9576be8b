/*
 * Reads the ad and CPM analytics events from their JSON text and sends them. The ReadAnalyticsFile
 * overloads share the base fields and differ in what they add: ad type and action, parameter
 * lists, or just the ad record. SendEvent takes network, medium, revenue and CPM from that record
 * at the moment of sending, so the record must be set and up to date by then. The parametric
 * object reports to game analytics and Firebase, the CPM object to Firebase alone.
 */
#include "analytics/AnalyticsFileReader.h"
#include "analytics/AnalyticsObjects.h"
#include "analytics/EventSender.h"
#include "analytics/GameAnalyticsCalls.h"

namespace analytics {

using namespace files;

namespace {
void ReadAds(const Json& e, ZubAdsEvent& out) {
    ReadBase(e, out);
    out.gaAdType = EnumField<AnalyticsAdType>(e, "gaAdType");
    out.gaAdAction = EnumField<AnalyticsAdAction>(e, "gaAdAction");
    out.advertisementInfo = AssetNamed<ads::AdvertisementInfo>(e, "advertisementInfo", "ad record", true);
}
}  // namespace

void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubAdsEvent& out) { ReadAds(Open(text, kind), out); }
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricAdsEvent& out) {
    Json e = Open(text, kind);
    ReadAds(e, out);
    ReadLists(e, out);
}
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubCpmEvent& out) {
    Json e = Open(text, kind);
    ReadBase(e, out);
    out.advertisementInfo = AssetNamed<ads::AdvertisementInfo>(e, "advertisementInfo", "ad record", true);
}

void ParametricAdsAnalyticsObject::SendEvent() {
    const auto& e = zubEvent;
    const ads::AdvertisementInfo& info = *e.advertisementInfo;
    EventDictionary m = GenerateDictionary(e);
    // Called before the three additions below, so ad_medium, ad_network and value are not in the
    // dictionary at this call; medium and network travel as arguments instead.
    ga::NewAdEvent(e.gaAdAction, e.gaAdType, info.AdNetworkName(), info.AdMedium(), &m);
    EventDictionaryExtensions::AddKvp(m, Kvp<std::string>("ad_medium", info.AdMedium()));
    EventDictionaryExtensions::AddKvp(m, Kvp<std::string>("ad_network", info.AdNetworkName()));
    EventDictionaryExtensions::AddKvp(m, Kvp<double>("value", info.Revenue()));
    // Type and action joined by an underscore, for example RewardedVideo_Show.
    const std::string name = std::string(NameOf(e.gaAdType)) + "_" + std::string(NameOf(e.gaAdAction));
    EventSender::LogFirebaseParametricEvent(name, EventDictionaryExtensions::GetAsParameter(m));
}

void CpmAnalyticsObject::SendEvent() {
    const double v = zubEvent.advertisementInfo->Cpm();
    const std::string name = CpmEventName(v);
    // From 250000 on no bracket applies; an event without a name is refused by the service.
    if (name.empty()) {
        engine::Log::Warning(engine::Format("[CpmAnalyticsObject] {0}: no bracket for CPM {1}; nothing sent", Name(), v));
        return;
    }
    EventDictionary m;
    m.Add("currency", EventValue(std::string("USD")));
    // Turns the CPM value back into the dollars of one impression: 1500 becomes 0.015.
    m.Add("value", EventValue(v / 100000));
    m.Add("cpm", EventValue(v));
    EventSender::LogFirebaseParametricEvent(name, EventDictionaryExtensions::GetAsParameter(m));
}

}  // namespace analytics
