#pragma once
// The companion rewards app on the desktop device. When the game starts its hand-over activity,
// the companion checks that the intent carries "bundle_id" and "activity_name", shows a short
// hand-over screen over the game window, and brings the game back as Android would: the game is
// paused, its launch intent becomes an intent with "USER_ID" and "DEVICE_ID", and the game is
// resumed. Without both extras the screen says so and the game comes back without an identity.
//
// The identity is the device description's; where that leaves it empty it is made once and kept
// in the data folder ("plumo-companion.json"). The screen lasts "/sdk/androidBridge/handOverSeconds"
// of real time (default 0.6). Headless runs build the same screen; it is only not drawn.
//
// Main thread only; the steps run from the frame loop, never inside StartActivity.

#include <functional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/services/AndroidBridge.h"
#include "platform/ui/TextLabel.h"

namespace services {

struct CompanionIdentity {
    std::string userId;
    std::string deviceId;
};

class DesktopCompanionScreen : public engine::Behaviour {
public:
    static constexpr const char* ObjectName = "PlumoCompanionScreen";
    static constexpr int SortingOrder = 31000;  // over the ad overlay

    // The screen of the running world, built on first use in the first loaded scene.
    static DesktopCompanionScreen* Get();
    static DesktopCompanionScreen* Find();

    void Show(const std::string& headline, const std::string& detail);
    void Hide();
    bool IsShown() const;
    const std::string& Headline() const { return headline_; }

private:
    void Build();
    engine::Ref<engine::SceneObject> panel_;
    engine::Ref<ui::TextLabel> headlineLabel_;
    engine::Ref<ui::TextLabel> detailLabel_;
    std::string headline_;
};

class DesktopCompanionApp {
public:
    // The companion's identity: from the device description, or made once and kept.
    static CompanionIdentity Identity();
    // The hand-over activity was started with `intent`. `bringBack` receives the intent that
    // brings the game back; it runs between the pause and the resume.
    static void HandOver(const Intent& intent, double seconds, std::function<void(Intent)> bringBack,
                         std::function<void(std::function<void()>, double)> later);
};

}  // namespace services
