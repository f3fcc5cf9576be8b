/*
 * Covers what steers a player towards the companion app: the popup's title, the menu button's
 * state and the count of seconds played. The button depends on two inputs that must exist before
 * its controller starts: the sender's search for the companion, and the redirection config. The
 * timer is split between a controller, which counts while switched on, and a saved asset, which
 * holds the total, hands it out once and keeps it over a restart.
 */
#include <string>

#include "RewardsFixture.h"
#include "platform/engine/Time.h"
#include "platform/ui/Selectable.h"
#include "rewards/PlumoAppRedirectionPopup.h"
#include "rewards/PlumoPostRequestSender.h"
#include "rewards/PlumoRedirectionButtonController.h"
#include "rewards/PlumoTimerController.h"

namespace {

using rewards::PlumoAppRedirectionPopup;

// The title ends at the first separator and loses the blanks around it: "One-Two-Three" gives
// "One". Without a separator the whole trimmed name is used, and a leading separator leaves an
// empty title.
TEST(PlumoAppRedirectionPopup, TheTitleIsTheProductNameBeforeTheSeparatorTrimmed) {
    const std::tuple<const char*, char, const char*> cases[] = {
        {"Zid Edu - Rezar Irur", '-', "Zid Edu"},
        {"  Chroma Climb  ", '-', "Chroma Climb"},
        {"One-Two-Three", '-', "One"},
        {"Plain", '-', "Plain"},
        {"- leading", '-', ""},
        {"Game : Subtitle", ':', "Game"},
    };
    for (const auto& [product, separator, title] : cases)
        EXPECT_EQ(PlumoAppRedirectionPopup::GameTitle(product, separator), title) << product;
}

class Redirection : public rewardstest::RewardsTest {
protected:
    // Both assets are created and initialised here, before a test loads a scene that is given
    // them.
    Redirection() {
        redirection = engine::Assets::Create<rewards::PlumoAppRedirectionData>("PlumoAppRedirectionData");
        redirection->Init();
        timer = engine::Assets::Create<rewards::PlumoTimer>("PlumoTimer");
        timer->Init();
    }
    // The menu's button beside a report sender that has looked for the companion.
    ui::Button* StartMenuButton(bool companionInstalled, bool showOnAndroid) {
        // One test calls this several times, so packages left from the previous call are removed
        // first.
        android->installedPackages.clear();
        if (companionInstalled) android->installedPackages = {rewardstest::kCompanion};
        rewards::PlumoAppRedirectionConfig config;
        config.showOnAndroid = showOnAndroid;
        // Stored before the scene loads, so that the controller finds this setting when it starts.
        redirection->SetConfig(config);
        ui::Button* button = nullptr;
        LoadScene([&](engine::Scene& scene) {
            auto* sender = engine::SceneObject::CreateIn(scene, "Sender")->AddBehaviour<rewards::PlumoPostRequestSender>();
            sender->plumoUser = plumoUser;
            sender->playerTokenData = playerTokenData;
            sender->plumoPostRequestData = postRequestData;
            // Runs before the controller is added, so the answer about the companion is there by
            // then. The controller is given no pointer to the sender.
            sender->InitAndroid();
            auto* object = engine::SceneObject::CreateIn(scene, "PlumoRewardsBtn");
            button = object->AddBehaviour<ui::Button>();
            auto* controller = object->AddBehaviour<rewards::PlumoRedirectionButtonController>();
            controller->plumoAppRedirectionData = redirection;
            controller->redirectionButton = button;
        });
        // The button belongs to the loaded scene, so callers must read it before they unload that
        // scene.
        return button;
    }
    rewards::PlumoAppRedirectionData* redirection = nullptr;
    rewards::PlumoTimer* timer = nullptr;
};

// The tuples hold installed, invitation shown and expected state, and cover all four combinations.
// One of them, not installed with the invitation on, gives a usable button.
TEST_F(Redirection, TheMenuButtonWorksOnlyWithoutTheCompanionAndWithTheInvitationOn) {
    const std::tuple<bool, bool, bool> cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, false}};
    for (const auto& [installed, show, interactable] : cases) {
        EXPECT_EQ(StartMenuButton(installed, show)->Interactable(), interactable) << installed << " " << show;
        engine::SceneManager::UnloadSceneAsync("Scenes/Rewards");
        // Unloading is asynchronous; the frames let it finish before the next pass loads the scene
        // again.
        run.Step(2);
    }
}

// Stopping in the middle of a second still counts that second: 3.5 seconds of running give 4,
// three full ones and the one under way.
TEST_F(Redirection, TheTimerCountsTheSecondThatWasRunningWhenItStopped) {
    rewards::PlumoTimerController* controller = nullptr;
    LoadScene([&](engine::Scene& scene) {
        controller = engine::SceneObject::CreateIn(scene, "Timer")->AddBehaviour<rewards::PlumoTimerController>();
        controller->plumoTimer = timer;
    });
    run.AdvanceSeconds(2);
    EXPECT_EQ(timer->InGameTime(), 0);  // off until switched on
    controller->ContinueTimer();
    run.AdvanceSeconds(3.5);
    controller->StopTimer();
    // Time after the stop must add nothing beyond the second already begun.
    run.AdvanceSeconds(3);
    EXPECT_EQ(timer->InGameTime(), 4);

    engine::Time::SetTimeScale(0);  // a paused game counts nothing
    controller->ContinueTimer();
    run.AdvanceSeconds(3);
    EXPECT_EQ(timer->InGameTime(), 4);
    // The scale is a static setting, so it is put back. No time passes after this, so the timer,
    // still switched on, cannot add to the count before it is read.
    engine::Time::SetTimeScale(1);

    // Taking the count also sets it to zero: the first call gives 4 and the second 0.
    EXPECT_EQ(timer->UseInGameTime(), 4);
    EXPECT_EQ(timer->UseInGameTime(), 0);
}

// A new asset of the same name reads the saved 17 in Init. The pointer made before the restart is
// not used again.
TEST_F(Redirection, TheCountSurvivesARestart) {
    timer->SetInGameTime(17);
    run.Restart();
    auto* again = engine::Assets::Create<rewards::PlumoTimer>("PlumoTimer");
    again->Init();
    EXPECT_EQ(again->InGameTime(), 17);
}

}  // namespace
