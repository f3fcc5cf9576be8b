#pragma once
// Runs actions at the end of the frame in which they were raised, after the frame is drawn, so
// that game code answering an ad runs in a normal frame and never inside an SDK callback. The
// scene that holds the ad layer keeps one for as long as ads can be shown.

#include "ads/AdAction.h"
#include "toolbox/events/Singleton.h"

namespace ads {

class AdEventRaiser : public Norra::Toolbox::Singleton<AdEventRaiser> {
public:
    // Invokes `action` once at the end of the current frame. Several runs that end in the same
    // frame run in the order they were raised.
    void RaiseEvent(AdAction action);
};

}  // namespace ads
