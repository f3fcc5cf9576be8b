#pragma once
// Analytics objects: data assets that name a channel and describe one analytics event. Raising
// the channel builds the event from the parameters' values at that moment and sends it to the
// game-analytics service and, through EventSender, to the app-analytics service.
//
// Resource files (under "AnalyticsEvents") hold {"kind": <class name>, "zubEvent": {...}}; the
// record's channel, parameters and records are named and found among the registered assets.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/EventDictionary.h"
#include "analytics/EventDictionaryExtensions.h"
#include "analytics/ZubEvents.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/Response.h"

namespace analytics {

// Reads the record of an analytics object file; throws std::runtime_error saying what is wrong.
// `kind` is the class the file must name.
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubStandardEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubAdsEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricAdsEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubBusinessEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricBusinessEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubProgressionEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricProgressionEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubResourceEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubParametricResourceEvent& e);
void ReadAnalyticsFile(const std::string& text, std::string_view kind, ZubCpmEvent& e);

template <class T>
class BaseAnalyticsObject : public engine::DataAsset {
public:
    using EventType = T;
    static constexpr std::string_view Kind = "BaseAnalyticsObject";

    T zubEvent{};

    const T& ZubEvent() const { return zubEvent; }
    T& ZubEvent() { return zubEvent; }
    void SetZubEvent(T e) { zubEvent = std::move(e); }

    void RegisterPreEventListener() { if (auto* c = zubEvent.gameEvent) c->RegisterPreEventListener(NewSendResponse()); }
    void RegisterListener() { if (auto* c = zubEvent.gameEvent) c->RegisterListener(NewSendResponse()); }
    void RegisterPostEventListener() { if (auto* c = zubEvent.gameEvent) c->RegisterPostEventListener(NewSendResponse()); }
    void UnregisterPreEventListener() { if (auto* c = zubEvent.gameEvent) c->UnregisterPreEventListener(_sendResponse); }
    void UnregisterListener() { if (auto* c = zubEvent.gameEvent) c->UnregisterListener(_sendResponse); }
    void UnregisterPostEventListener() { if (auto* c = zubEvent.gameEvent) c->UnregisterPostEventListener(_sendResponse); }

    // Called by the channel. Derived classes send their event.
    virtual void SendEvent() { throw std::invalid_argument("Value cannot be null. (Parameter '" + Name() + "')"); }

protected:
    template <class TP>
    static EventDictionary GenerateDict(const std::vector<ZubEventParameter<TP>>& list) {
        EventDictionary map;
        map.Reserve(list.size());
        for (const auto& wrapper : list) {
            if (!wrapper.parameter) continue;
            if constexpr (std::is_same_v<TP, std::string>) {
                auto* text = static_cast<StringEventParameter*>(wrapper.parameter);
                if (!text->HasParameterValue()) {
                    engine::Log::Warning(text->GetParameterKey() + " parameter's value is null");
                    continue;
                }
            }
            // The generic form for every type: a repeated key logs "(int)", also in the text list.
            EventDictionaryExtensions::AddKvp<TP>(map, Kvp<TP>(wrapper.parameter->GetParameterKey(),
                                                               wrapper.parameter->GetParameterValue()));
        }
        return map;
    }
    // The four lists in one map: int, double, long, then text parameters.
    static EventDictionary GenerateDictionary(const ZubParameterLists& lists) {
        EventDictionary map;
        EventDictionary ints = GenerateDict(lists.intParameters), doubles = GenerateDict(lists.doubleParameters),
                        longs = GenerateDict(lists.longParameters), texts = GenerateDict(lists.stringParameters);
        map.Reserve(ints.Count() + doubles.Count() + longs.Count() + texts.Count() + 8);
        EventDictionaryExtensions::AddRange(&map, &ints);
        EventDictionaryExtensions::AddRange(&map, &doubles);
        EventDictionaryExtensions::AddRange(&map, &longs);
        EventDictionaryExtensions::AddRange(&map, &texts);
        return map;
    }

private:
    engine::Response<>* NewSendResponse() {
        // Earlier responses stay alive: a channel may still hold one that was never unregistered.
        _responses.push_back(std::make_unique<engine::Response<>>());
        _sendResponse = _responses.back().get();
        _sendResponse->AddConfigured(this, [this] { SendEvent(); });
        return _sendResponse;
    }

    NonOwning<engine::Response<>*> _sendResponse = nullptr;
    std::vector<std::unique_ptr<engine::Response<>>> _responses;
};

// An analytics object class that reads its files with ReadAnalyticsFile.
template <class T, const char* KindName>
class AnalyticsObject : public BaseAnalyticsObject<T> {
public:
    static constexpr std::string_view Kind = KindName;
    bool ReadResource(const std::string& text) override {
        try {
            T e{};
            ReadAnalyticsFile(text, Kind, e);
            this->zubEvent = std::move(e);
            return true;
        } catch (const std::exception& error) {
            return false;
        }
    }
};

namespace kinds {
inline constexpr char Standard[] = "StandardAnalyticsObject";
inline constexpr char Parametric[] = "ParametricAnalyticsObject";
inline constexpr char ParametricAds[] = "ParametricAdsAnalyticsObject";
inline constexpr char Business[] = "BusinessAnalyticsObject";
inline constexpr char ParametricBusiness[] = "ParametricBusinessAnalyticsObject";
inline constexpr char ParametricProgression[] = "ParametricProgressionAnalyticsObject";
inline constexpr char ParametricResource[] = "ParametricResourceAnalyticsObject";
inline constexpr char Cpm[] = "CpmAnalyticsObject";
}  // namespace kinds

class StandardAnalyticsObject : public AnalyticsObject<ZubStandardEvent, kinds::Standard> {
public:
    void SendEvent() override;
};
class ParametricAnalyticsObject : public AnalyticsObject<ZubParametricEvent, kinds::Parametric> {
public:
    void SendEvent() override;
};
class ParametricAdsAnalyticsObject : public AnalyticsObject<ZubParametricAdsEvent, kinds::ParametricAds> {
public:
    void SendEvent() override;
};
class BusinessAnalyticsObject : public AnalyticsObject<ZubBusinessEvent, kinds::Business> {
public:
    void SendEvent() override;
};
class ParametricBusinessAnalyticsObject : public AnalyticsObject<ZubParametricBusinessEvent, kinds::ParametricBusiness> {
public:
    void SendEvent() override;
};
class ParametricProgressionAnalyticsObject
    : public AnalyticsObject<ZubParametricProgressionEvent, kinds::ParametricProgression> {
public:
    void SendEvent() override;
};
class ParametricResourceAnalyticsObject : public AnalyticsObject<ZubParametricResourceEvent, kinds::ParametricResource> {
public:
    void SendEvent() override;
};
class CpmAnalyticsObject : public AnalyticsObject<ZubCpmEvent, kinds::Cpm> {
public:
    static constexpr int CPM_10 = 1000;
    static constexpr int CPM_100 = 10000;
    static constexpr int CPM_500 = 50000;
    static constexpr int CPM_1000 = 100000;
    static constexpr int CPM_2500 = 250000;
    // The event name for a CPM value (US cents per thousand impressions); empty from 250000 on.
    static std::string CpmEventName(double v);
    void SendEvent() override;
};

}  // namespace analytics
