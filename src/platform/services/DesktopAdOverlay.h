#pragma once
// What the desktop ad mediation stand-in shows in the game window: a made-up house ad on an
// overlay canvas above everything else, drawn in code. A full-screen ad (interstitial or
// rewarded) counts down in real time: an interstitial's close button appears when the count
// is over; a rewarded ad's close button is there from the start and the count's end is what
// earns the reward. While a full-screen ad is up the game is paused as a phone pauses under an
// ad activity (time scale 0 and OnApplicationPause(true)); closing it resumes the game first.
// The banner is a strip at the bottom centre, hidden until shown. Headless runs build the same
// objects (input scripts press "AdCloseButton"); they are only not drawn.
//
// Everything here runs on the main thread, in the frame loop; callbacks run inside the
// overlay's Update or a button's click and may show or hide ads again.

#include <functional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"

namespace services {

class DesktopAdOverlay : public engine::Behaviour {
public:
    static constexpr const char* ObjectName = "AdOverlay";
    static constexpr const char* CloseButtonName = "AdCloseButton";
    static constexpr const char* InstallButtonName = "AdInstallButton";
    static constexpr const char* BannerButtonName = "BannerAd";
    static constexpr int SortingOrder = 30000;  // over every canvas of the game

    enum class Format { Interstitial, Rewarded };
    struct FullScreenAd {
        Format format = Format::Interstitial;
        std::string network;
        float seconds = 5;                         // the countdown
        std::function<void()> onCountdownDone;  // a rewarded ad's reward
        std::function<void()> onClicked;
        std::function<void()> onClosed;         // after the game has resumed
    };

    // The overlay of the running world, built on first use in the first loaded scene (the
    // permanent one); null while no scene is loaded.
    static DesktopAdOverlay* Get();
    // The overlay if it was built.
    static DesktopAdOverlay* Find();

    void ShowFullScreen(FullScreenAd ad);
    bool IsFullScreenShown() const { return shown_; }
    // Seconds left of the countdown of the shown ad (0 when none).
    float RemainingSeconds() const { return shown_ ? remaining_ : 0; }
    // Closes the shown ad as its close button does.
    void Close();

    void ShowBanner(const std::string& network, std::function<void()> onClicked);
    void HideBanner();
    bool IsBannerShown() const;

    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void ShowCount();

    NonOwning<engine::SceneObject*> fullScreen_ = nullptr;
    NonOwning<engine::SceneObject*> banner_ = nullptr;
    NonOwning<engine::SceneObject*> closeButton_ = nullptr;
    NonOwning<ui::TextLabel*> countdown_ = nullptr;
    NonOwning<ui::TextLabel*> network_ = nullptr;
    NonOwning<ui::TextLabel*> bannerNetwork_ = nullptr;
    FullScreenAd ad_;
    std::function<void()> bannerClicked_;
    bool shown_ = false;
    bool counting_ = false;
    float remaining_ = 0;
    int shownCount_ = -1;
    float savedTimeScale_ = 1;
};

}  // namespace services
