#pragma once
// The part every ad format's controller shares: the relay of the shown ad's end, the record of
// the format's last ad, the ad unit, and the SDK callbacks it has registered (removed again when
// the controller goes, since the SDK outlives scenes).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdEventHandler.h"
#include "state/AdvertisementInfo.h"
#include "platform/engine/Behaviour.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Services.h"
#include "toolbox/events/GameEvent.h"

namespace ads {

class AppLovinMaxManager;

class BaseAdController : public engine::Behaviour {
public:
    AdEventHandler* adEventHandler = nullptr;
    AdvertisementInfo* advertisementInfo = nullptr;

    // The SDK's revenue callback: keeps the ad info.
    virtual void AdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo);

    const std::string& AdID() const { return adID; }
    void OnDestroy() override;

protected:
    friend class AppLovinMaxManager;
    void SetAdID(std::string id) { adID = std::move(id); }

    static services::AdMediation& Sdk() { return services::Services::Get<services::AdMediation>(); }
    static void Raise(Norra::Toolbox::GameEvent* channel) {
        if (channel) channel->Invoke();
    }
    // Registers `handler` with one of the SDK's callbacks until the controller goes.
    template <class... A, class F>
    void Register(engine::Response<A...>& callback, F&& handler) {
        registeredWith_ = &Sdk();
        const int id = callback.AddListener(std::forward<F>(handler));
        unregister_.push_back([&callback, id] { callback.RemoveListener(id); });
    }
    void UnregisterAll();
    // Seconds before the load after the `attempt`-th failure in a row: 2^min(6, attempt).
    static float RetryDelay(std::int32_t attempt);

    std::string adID;

private:
    std::vector<std::function<void()>> unregister_;
    services::AdMediation* registeredWith_ = nullptr;  // the SDK the callbacks belong to
};

}  // namespace ads
