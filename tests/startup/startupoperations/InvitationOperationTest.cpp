/*
 * Checks at which sessions an invitation popup opens and how its operation completes. The
 * frequency rule is tested alone through a static function; the fixture then wires the operation
 * to its data, an open event and a listener for the hide event. Each simulated start calls Begin,
 * which either completes at once or opens the popup and waits for the hide event. The session
 * count and the configuration are held in shared assets, and the count is also followed across
 * restarts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "rewards/PlumoAppRedirectionData.h"
#include "rewards/PlumoPostRequestSender.h"
#include "startup/startupoperations/SessionData.h"
#include "startup/startupoperations/ShowPlumoAppRedirectionPopupOperation.h"
#include "toolbox/events/GameEventListener.h"

using engine::SceneObject;
using startup::ShowPlumoAppRedirectionPopupOperation;

namespace {

// Collects the due sessions from 1 to upTo, so a whole rule can be compared as one list. The table
// also uses it to state that two frequencies behave alike.
std::vector<int> DueSessions(const std::vector<int>& frequency, int upTo) {
    std::vector<int> due;
    for (int n = 1; n <= upTo; ++n)
        if (ShowPlumoAppRedirectionPopupOperation::IsInvitationDue(frequency, n)) due.push_back(n);
    return due;
}

TEST(InvitationFrequency, ListedSessionsThenMultiplesOfTheLastAndNothingWhereTheRuleHasNoAnswer) {
    struct Case {
        std::vector<int> frequency;
        std::vector<int> due;  // of sessions 1 to 25
    };
    // Multiples count only for the list's final entry: with {2, 5, 10}, session 4 is a multiple of
    // 2 but not due, while 20 follows from 10. In {10, 5, 2} the final entry applies from session
    // 2 on, so 5 is not due although it is listed.
    const Case cases[] = {
        {{2, 5, 10}, {2, 5, 10, 20}},
        {{3}, {3, 6, 9, 12, 15, 18, 21, 24}},
        {{1, 3, 5}, {1, 3, 5, 10, 15, 20, 25}},
        {{}, {}},                    // no last entry: never
        {{0}, {}},                   // a of 0: never, and nothing divides by it
        {{0, 4}, {4, 8, 12, 16, 20, 24}},
        {{-2}, DueSessions({2}, 25)},  // a multiple of -2 is a multiple of 2
        {{-3, 4}, {4, 8, 12, 16, 20, 24}},
        {{10, 5, 2}, DueSessions({2}, 25)},  // unsorted: a is the last entry at most n, here always 2
        {{5, 5}, {5, 10, 15, 20, 25}},
        {{INT_MIN, INT_MAX}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(DueSessions(c.frequency, 25), c.due) << ::testing::PrintToString(c.frequency);
}

struct InvitationOperation : ::testing::Test {
    engine::HeadlessRunner run;
    rewards::PlumoAppRedirectionData* data = nullptr;
    startup::SessionData* sessions = nullptr;
    Norra::Toolbox::GameEvent* open = nullptr;
    Norra::Toolbox::GameEvent* hidden = nullptr;
    ShowPlumoAppRedirectionPopupOperation* operation = nullptr;
    int opened = 0, completions = 0;
    Norra::Toolbox::GameResponse onOpen;

    void SetUp() override { Start(); }
    // Separate from SetUp because tests call it again after a restart, to fetch the assets anew
    // and replace the pointers to the earlier scene.
    void Start() {
        data = engine::Assets::GetOrCreate<rewards::PlumoAppRedirectionData>("PlumoAppRedirectionData");
        data->Init();
        sessions = engine::Assets::GetOrCreate<startup::SessionData>("SessionData");
        sessions->Init();
        open = engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onOpenPlumoAppRedirectionPopup");
        hidden = engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onPlumoAppRedirectionPopupHide");
        opened = completions = 0;
        // onOpen belongs to the fixture and outlives a restart; with its old listener left in
        // place, each opening would be counted twice.
        onOpen.RemoveAllListeners();
        onOpen.AddListener([this] { ++opened; });
        open->RegisterListener(&onOpen);
        // Open until Start returns, so the operation has its data, events and listener before it
        // wakes.
        engine::BuildScope scope;
        SceneObject* object = SceneObject::Create("PlumoAppRedirection");
        auto* listener = object->AddBehaviour<Norra::Toolbox::GameEventListener>();
        listener->Events = {hidden};
        // Starts disabled so that a hide event arriving while no popup is awaited does not
        // complete the operation.
        listener->SetEnabled(false);
        operation = object->AddBehaviour<ShowPlumoAppRedirectionPopupOperation>();
        operation->plumoAppRedirectionData = data;
        operation->sessionData = sessions;
        operation->onOpenPlumoAppRedirectionPopup = open;
        operation->plumoAppRedirectionPopupHideEventListener = listener;
        listener->Response.AddConfigured(operation, [this] { operation->Complete(); });
        operation->onComplete.AddListener([this] { ++completions; });
    }
    void Configure(std::vector<int> frequency, bool showOnAndroid) {
        // Starts from the current configuration, so settings other than these two keep their
        // values.
        rewards::PlumoAppRedirectionConfig config = data->Config();
        config.frequency = std::move(frequency);
        config.showOnAndroid = showOnAndroid;
        data->SetConfig(config);
    }
    // One start-up's turn: the sessions at which the invitation opened, of `starts` starts.
    std::vector<int> Run(int starts) {
        std::vector<int> shown;
        for (int i = 0; i < starts; ++i) {
            const int before = opened;
            // Reset for each start, so the check below means exactly one completion per Begin,
            // with or without a popup.
            completions = 0;
            operation->Begin();
            if (opened > before) {
                // Read after Begin, which has already counted this start.
                shown.push_back(sessions->SessionCount());
                EXPECT_EQ(completions, 0);  // it waits for the popup to close
                // Stands in for the player closing the popup; the listener passes it on to
                // Complete.
                hidden->Invoke();
            }
            EXPECT_EQ(completions, 1);
        }
        return shown;
    }
};

TEST_F(InvitationOperation, ShowsAtTheListedSessionsAndWaitsForThePopupToClose) {
    Configure({2, 5, 10}, true);
    EXPECT_EQ(Run(25), (std::vector<int>{2, 5, 10, 20}));
    EXPECT_EQ(sessions->SessionCount(), 25);
    hidden->Invoke();  // the popup closing again later is not heard
    // The 25th start showed no popup and completed once; a listener left enabled after session 20
    // would make this 2.
    EXPECT_EQ(completions, 1);
}

// A sender that found the companion app installed.
struct InstalledCompanion : rewards::PlumoPostRequestSender {
    InstalledCompanion() { hasPlumoApp = true; }
};

TEST_F(InvitationOperation, WithTheCompanionInstalledTheCountIsOneAndNothingShows) {
    // A frequency of {1} makes every session due, so an empty result must come from the installed
    // companion and not from the rule.
    Configure({1}, true);
    SceneObject::Create("PlumoPostRequestSender")->AddBehaviour<InstalledCompanion>();
    // A starting value other than 1 shows that the count is really set back; counting on would end
    // at 11.
    sessions->SetSessionCount(6);
    EXPECT_TRUE(Run(5).empty());
    EXPECT_EQ(sessions->SessionCount(), 1);
}

TEST_F(InvitationOperation, SwitchedOffOrAnEmptyListShowsNothingAndTheCountSurvivesARestart) {
    Configure({}, true);
    EXPECT_TRUE(Run(4).empty());
    // An empty list suppresses the popup but not the counting.
    EXPECT_EQ(sessions->SessionCount(), 4);
    Configure({1}, false);  // switched off: the count restarts at 1
    EXPECT_TRUE(Run(3).empty());
    EXPECT_EQ(sessions->SessionCount(), 1);

    Configure({3}, true);
    // Takes the count from 1 to 2, one short of the due session, so the first start after the
    // restart shows the popup only if the count was kept.
    Run(1);
    run.Restart();
    Start();
    EXPECT_EQ(sessions->SessionCount(), 2);
    EXPECT_EQ(Run(1), (std::vector<int>{3}));
}

TEST_F(InvitationOperation, ADamagedOrImpossibleSessionCountStartsOverWithoutACrash) {
    Configure({2}, true);
    // Adding one to INT_MAX would overflow a signed int, and -7 cannot be a count; both start over
    // at 1, which is not due for {2}.
    for (int stored : {INT_MAX, -7}) {
        sessions->SetSessionCount(stored);
        EXPECT_TRUE(Run(1).empty());
        EXPECT_EQ(sessions->SessionCount(), 1);
    }
    run.Restart();
    // Written between the restart and Start, so Init is what meets the damaged file. The temporary
    // stream closes at the end of the statement, which puts the text on disk before that load.
    std::ofstream(run.DataDir() / "sessiondata.zub", std::ios::trunc) << "garbage";
    Start();
    // No start has been counted yet, so an unreadable record gives 0 and not 1.
    EXPECT_EQ(sessions->SessionCount(), 0);
}

}  // namespace
