/*
 * Checks progress tracking through its service, and the marker layout of the bar view. The fixture
 * builds one progress with its event channels, a database, the user's record and the service. A
 * change made through the service shows up in three places that the tests compare: the returned
 * value, the lines in heard and the number of writes. SetUp must register the progress and link
 * the service before a test calls it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/HeadlessRunner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "toolbox/progress/GradualProgressView.h"
#include "toolbox/progress/ProgressService.h"
#include "toolbox/saving/MemorySavedRecordFiles.h"

namespace {

using namespace Norra::Toolbox;
using engine::SceneObject;

// Turns each raise into one line, so that the order across channels can be compared: with the tag
// milestone, a raise of 3 appends "milestone 3". The vector is not owned and must outlive the
// listener.
struct Heard : IGameEventListener<int> {
    std::vector<std::string>* lines;
    std::string tag;
    Heard(std::vector<std::string>* out, std::string t) : lines(out), tag(std::move(t)) {}
    void Invoke(int v) override { lines->push_back(tag + " " + std::to_string(v)); }
    std::string AssetLocation() const override { return tag; }
};

// Members are built top to bottom and destroyed in reverse. run comes first because the
// initializers below create assets and scene objects, which need a running engine.
struct Progresses : ::testing::Test {
    engine::HeadlessRunner run;
    MemorySavedRecordFiles& files = MemorySavedRecordFiles::Install();
    std::vector<std::string> heard;
    Heard milestone{&heard, "milestone"}, changed{&heard, "changed"};
    GameResponse complete;
    IntGameEvent* onSubValue = engine::Assets::Create<IntGameEvent>("onSubValueReached");
    IntGameEvent* onChanged = engine::Assets::Create<IntGameEvent>("onProgressChanged");
    GameEvent* onComplete = engine::Assets::Create<GameEvent>("onProgressComplete");
    Progress* level = engine::Assets::Create<Progress>("Level", [this](Progress& p) {
        p.id = 1;
        // Milestones at 3, 5 and 8, the end at 10, a current value of 2 and no attempts. The
        // expected numbers in the tests count from that 2.
        p.defaultData = {0, {3, 5, 8}, 10, 2, 0};
        p.onSubValueReached = onSubValue;
        p.onProgressChanged = onChanged;
        p.onProgressComplete = onComplete;
    });
    ProgressDB* db = engine::Assets::Create<ProgressDB>("ProgressDB");
    UserProgress* user = engine::Assets::Create<UserProgress>("UserProgress", [this](UserProgress& u) { u.progressDB = db; });
    ProgressService* service = SceneObject::Create("Progress")->AddBehaviour<ProgressService>();

    void SetUp() override {
        onSubValue->RegisterListener(&milestone);
        onChanged->RegisterListener(&changed);
        complete.AddListener([this] { heard.push_back("complete"); });
        onComplete->RegisterListener(&complete);
        // Registration comes before Init, which gives the record the defaults of the registered
        // progresses.
        db->registeringProgresses = {level};
        db->RegisterProgresses();
        service->userProgress = user;
        service->progressDB = db;
        user->Init();
    }
    void TearDown() override {
        onSubValue->UnregisterListener(&milestone);
        onChanged->UnregisterListener(&changed);
    }
    // Init may already have saved, so tests compare this count with a reading taken just before
    // the call.
    int Writes() { return files.writes["UserProgress"]; }
};

// Milestones passed on the way are announced in list order after the change; the end once.
TEST_F(Progresses, IncreasesAnnounceMilestonesThenCompletion) {
    struct Step {
        int amount;
        int value;
        std::vector<std::string> heard;
    };
    // Each row starts from the value the row before it left, beginning at 2: 2 + 4 = 6 passes 3
    // and 5, 6 + 3 = 9 passes 8, and 9 + 5 = 14 is cut to 10. The rows cannot be reordered on
    // their own.
    const Step steps[] = {
        {4, 6, {"changed 6", "milestone 3", "milestone 5"}},
        {-3, 6, {"changed 6"}},  // no move, still a change and a save
        {3, 9, {"changed 9", "milestone 8"}},
        {5, 10, {"changed 10", "complete"}},  // 8 was passed already
    };
    for (const Step& s : steps) {
        heard.clear();
        const int writes = Writes();
        EXPECT_EQ(service->IncreaseProgress(1, s.amount), s.value);
        EXPECT_EQ(heard, s.heard) << "by " << s.amount;
        EXPECT_EQ(Writes(), writes + 1);
    }
    // At the end a further increase is only logged. Unlike the negative amount above, it neither
    // raises nor saves.
    heard.clear();
    const int writes = Writes();
    EXPECT_EQ(service->IncreaseProgress(1, 1), 10);
    EXPECT_TRUE(run.Logs().Contains("Level is reached to end. Cannot increase further."));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Writes(), writes);
}

TEST_F(Progresses, SetKeepsAttemptsAndResetClearsThem) {
    service->IncreaseAttemptsCount(1);
    service->IncreaseAttemptsCount(1);
    EXPECT_TRUE(run.Logs().Contains("Progress attempts count: 2"));
    // The 99 attempts handed in are dropped and the 2 counted so far stay; the other four fields
    // are taken over.
    service->SetProgress(1, {1, {4}, 20, 7, 99});
    const ProgressData& data = service->GetProgress(1);
    EXPECT_EQ(data, (ProgressData{1, {4}, 20, 7, 2}));
    EXPECT_EQ(heard.back(), "changed 7");
    service->ResetProgress(1);
    EXPECT_EQ(service->GetProgress(1), (ProgressData{0, {3, 5, 8}, 10, 2, 0}));
    EXPECT_EQ(heard.back(), "changed 2");
    service->IncreaseAttemptsCount(1);
    service->ResetAttemptsCount(1);
    EXPECT_EQ(service->GetProgress(1).attemptsCount, 0);
    EXPECT_TRUE(run.Logs().Contains("Reset Progress attempts count"));
}

// Overflowing amounts stop at the end; unknown ids fail without a change; a damaged save gives
// the defaults; a type added later joins an existing save.
TEST_F(Progresses, BadInputChangesNothing) {
    // 2 + INT_MAX does not fit in an int, so this passes only if the amount is limited without a
    // wrapped sum.
    EXPECT_EQ(service->IncreaseProgress(1, INT_MAX), 10);
    heard.clear();
    const int writes = Writes();
    EXPECT_THROW(service->IncreaseProgress(5, 1), std::out_of_range);
    EXPECT_THROW(service->SetProgress(5, {}), std::out_of_range);
    EXPECT_THROW(service->ResetProgress(5), std::out_of_range);
    EXPECT_THROW(service->IncreaseAttemptsCount(5), std::out_of_range);
    EXPECT_EQ(Writes(), writes);
    EXPECT_TRUE(heard.empty());

    Progress* journey = engine::Assets::Create<Progress>("Journey", [](Progress& p) {
        p.id = 2;
        p.defaultData = {0, {}, 3, 0, 0};
    });
    db->registeringProgresses = {journey};
    db->RegisterProgresses();
    user->Reset();
    // This is well-formed JSON, but currentValue holds a string where a number belongs, so reading
    // fails on the type and not on the syntax.
    files.texts["UserProgress"] = R"({"progresses":{"m_keys":[1],"m_values":[{"currentValue":"x"}]}})";
    user->Init();
    EXPECT_EQ(files.keptAside.size(), 1u);
    EXPECT_EQ(service->GetCurrentProgress(1), 2);
    EXPECT_EQ(service->GetCurrentProgress(2), 0);
    service->IncreaseProgress(2, 3);  // no channels: nothing to raise, no fault
    EXPECT_EQ(service->GetCurrentProgress(2), 3);
}

// Markers sit at value / range along the bar, from the far end when inverted.
TEST_F(Progresses, BarPlacesItsMarkers) {
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddBehaviour<ui::Canvas>();
    SceneObject* bar = ui::NewUIObject("Bar", canvas);
    auto* view = bar->AddBehaviour<GradualProgressView>();
    view->gradualProgressPointTemplate = engine::MakeTemplate("Point", [](SceneObject& root) {
        ui::RectTransform::Of(&root);
        auto* point = root.AddBehaviour<GradualProgressPoint>();
        point->text = ui::NewUIObject("Text", &root)->AddBehaviour<ui::TextLabel>();
    }, canvas);
    // The values come first, then the upper end 10 and the lower end 0: 3 lands at 3 / 10 = 0.3
    // and 7.5 at 0.75.
    view->SetGradualPoints({3, 5, 7.5f}, 10, 0);
    ASSERT_EQ(view->gradualProgressPoints.size(), 3u);
    auto anchor = [&](int i) { return ui::RectTransform::Of(view->gradualProgressPoints[i]->Owner())->AnchorMin(); };
    EXPECT_FLOAT_EQ(anchor(0).x, 0.3f);
    EXPECT_FLOAT_EQ(anchor(2).x, 0.75f);
    EXPECT_EQ(view->gradualProgressPoints[2]->text->Text(), "7.5");

    view->vertical = true;
    view->invert = true;
    view->usePredeterminedPointValues = false;
    // The spacing is 10 / (5 - 1) = 2.5. Inverted, marker 1 sits at 1 - 2.5 / 10 = 0.75 and marker
    // 4 at 1 - 10 / 10 = 0.
    view->pointCount = 5;  // 0, 2.5, 5, 7.5, 10 from the top
    view->SetGradualPoints();
    ASSERT_EQ(view->gradualProgressPoints.size(), 5u);
    EXPECT_FLOAT_EQ(anchor(1).y, 0.75f);
    EXPECT_FLOAT_EQ(anchor(4).y, 0.f);
    EXPECT_FLOAT_EQ(anchor(0).x, 0.3f);  // x kept from before

    view->pointCount = 1;  // one marker alone, and an empty range: at the start, not NaN
    // Both ends are now 10, so value / range would divide by zero. The start is at 1 because the
    // bar is still inverted.
    view->minValue = 10;
    view->SetGradualPoints();
    EXPECT_FLOAT_EQ(anchor(0).y, 1.f);
    view->usePredeterminedPointValues = true;
    view->pointCount = 4;
    EXPECT_THROW(view->SetGradualPoints(), std::invalid_argument);
    // Five entries remain although the last call that succeeded asked for one marker, so the list
    // length does not tell how many were last requested.
    EXPECT_EQ(view->gradualProgressPoints.size(), 5u);
}

}  // namespace
