#pragma once
// Switches the designer-made analytics on: when enabled it loads every analytics object under
// the resources folder "AnalyticsEvents" and registers each on its channel (progression objects
// in the pre-event list, so they read their values before the game's responses change them);
// when disabled it unregisters them.

#include <vector>

#include "analytics/AnalyticsObjects.h"
#include "platform/engine/Behaviour.h"

namespace analytics {

class AnalyticsEventSubscriber : public engine::Behaviour {
public:
    static constexpr const char* Folder = "AnalyticsEvents";

    std::vector<BaseAnalyticsObject<ZubStandardEvent>*> designEvents;
    std::vector<BaseAnalyticsObject<ZubParametricEvent>*> parametricDesignEvents;
    std::vector<BaseAnalyticsObject<ZubParametricAdsEvent>*> parametricAdsEvents;
    std::vector<BaseAnalyticsObject<ZubAdsEvent>*> adsEvents;
    std::vector<BaseAnalyticsObject<ZubBusinessEvent>*> businessEvents;
    std::vector<BaseAnalyticsObject<ZubProgressionEvent>*> progressionEvents;
    std::vector<BaseAnalyticsObject<ZubParametricResourceEvent>*> parametricResourceEvents;
    std::vector<BaseAnalyticsObject<ZubParametricBusinessEvent>*> parametricBusinessEvents;
    std::vector<BaseAnalyticsObject<ZubParametricProgressionEvent>*> parametricProgressionEvents;
    std::vector<BaseAnalyticsObject<ZubCpmEvent>*> cpmEvents;

    // Reads the files of the folder once per run, each as the class its "kind" names; a file that
    // cannot be used is reported once, naming it, and left out.
    static void PreloadFolder();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Subscribe();
    void UnSubscribe();
};

}  // namespace analytics
