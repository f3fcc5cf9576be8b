#pragma once
// What the desktop ad mediation stand-in shows in the game window: a made-up house ad on an
// overlay canvas above everything else, drawn in code. A full-screen ad (interstitial or
// rewarded) counts down in real time: an interstitial's close button appears when the count
// is over; a rewarded ad's close button is there from the start and the count's end is what
// earns the reward. While a full-screen ad is up the game is paused as a phone pauses under an
// ad activity (time scale 0 and OnApplicationPause(true)); closing it resumes the game first.
// The full-screen ad plays a short looping scene of the advertised game over a picture of its
// still parts (drawn once per show), with a bar of the countdown's progress.
// The banner is a strip at the bottom centre, hidden until shown. Headless runs build the same
// objects (input scripts press "AdCloseButton"); they are only not drawn.
//
// Everything here runs on the main thread, in the frame loop; callbacks run inside the
// overlay's Update or a button's click and may show or hide ads again.

#include <functional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/services/StandInUi.h"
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
    // Pictures of the ad's still parts drawn so far (one per show and screen size).
    int FaceCompositions() const { return face_ ? face_->Compositions() : 0; }
    // Closes the shown ad as its close button does.
    void Close();

    void ShowBanner(const std::string& network, std::function<void()> onClicked);
    void HideBanner();
    bool IsBannerShown() const;

    void Update() override;
    void OnDestroy() override;

private:
    // The moving parts of the advertised game's scene.
    struct Scene {
        NonOwning<ui::Image*> planet = nullptr;
        NonOwning<ui::Image*> moons[3] = {};
        NonOwning<ui::Image*> cannon = nullptr;
        NonOwning<ui::Image*> shot = nullptr;
        NonOwning<ui::Image*> sparks[4] = {};
        NonOwning<ui::TextLabel*> score = nullptr;
        NonOwning<ui::TextLabel*> gain = nullptr;
        int shownScore = -1;
    };

    void Build();
    void BuildScene(engine::SceneObject* parent);
    // Poses the scene at `seconds` into its loop.
    void PlayScene(float seconds);
    void ShowCount();
    void ShowProgress();

    NonOwning<engine::SceneObject*> fullScreen_ = nullptr;
    NonOwning<engine::SceneObject*> banner_ = nullptr;
    NonOwning<engine::SceneObject*> closeButton_ = nullptr;
    NonOwning<ui::TextLabel*> countdown_ = nullptr;
    NonOwning<ui::TextLabel*> network_ = nullptr;
    NonOwning<ui::TextLabel*> bannerNetwork_ = nullptr;
    NonOwning<standin::Snapshot*> face_ = nullptr;
    NonOwning<ui::Image*> progress_ = nullptr;
    Scene scene_;
    float sceneSeconds_ = 0;
    FullScreenAd ad_;
    std::function<void()> bannerClicked_;
    bool shown_ = false;
    bool counting_ = false;
    float remaining_ = 0;
    int shownCount_ = -1;
    float savedTimeScale_ = 1;
};

}  // namespace services
