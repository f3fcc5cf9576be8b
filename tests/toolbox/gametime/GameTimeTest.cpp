/*
 * Checks how local times are stored as 64-bit numbers, and how saved times feed the count of play
 * days and the time spent away. The fixture drives a fake clock and opens the game by preparing
 * the saved objects, then loading a scene whose controller refers to them. A restart goes through
 * the same opening again, so what a test still sees afterwards has come through the save files.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/engine/Assets.h"
#include "persistence/KitSaveFiles.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "toolbox/gametime/GameTime.h"

using namespace Norra::Toolbox;
using namespace std::chrono;
using engine::HeadlessRunner;

namespace {

// 2027-01-01 00:00:00 UTC.
const engine::SystemTime kNewYear{seconds(1798761600)};
// Ticks are 100 ns and count from 0001-01-01, which is 62135596800 s before 1970: 62135596800 +
// 1798761600 = 63934358400 s, times 10000000.
constexpr std::int64_t kNewYearTicks = 639'343'584'000'000'000;

TEST(DateTimeBinary, LocalTimesAreTheirUtcTicksWithTheTopBitSet) {
    engine::FakeClock clock(kNewYear);
    // Written as an unsigned literal and then converted, because a value with the top bit set does
    // not fit a positive signed 64-bit number.
    const auto localMask = static_cast<std::int64_t>(0x8000'0000'0000'0000ull);
    EXPECT_EQ(DateTime::MinValue().ToBinary(clock), 0);
    EXPECT_EQ(DateTime::FromBinary(0, clock), DateTime::MinValue());
    struct Case {
        seconds offset;
    };
    for (const Case& c : {Case{seconds(0)}, Case{hours(2)}, Case{-hours(5) - minutes(30)}}) {
        clock.SetUtcOffset(c.offset);
        const DateTime now = DateTime::Now(clock);
        EXPECT_EQ(now.kind, DateTime::Kind::Local);
        // A local time carries shifted ticks: at minus 5:30 they are 19800 seconds lower, while
        // the stored form below is not shifted.
        EXPECT_EQ(now.ticks, kNewYearTicks + c.offset.count() * TimeSpan::TicksPerSecond);
        // The same instant gives the same binary form in every zone.
        EXPECT_EQ(now.ToBinary(clock), kNewYearTicks | localMask);
        EXPECT_EQ(DateTime::FromBinary(now.ToBinary(clock), clock), now);
    }
    // Unspecified times keep their ticks; kind bits of a UTC time or ticks past 9999 read as the minimum.
    EXPECT_EQ(DateTime::FromBinary(kNewYearTicks, clock), (DateTime{kNewYearTicks, DateTime::Kind::Unspecified}));
    EXPECT_EQ(DateTime::FromBinary(0x4000'0000'0000'0000ll | kNewYearTicks, clock), DateTime::MinValue());
    // This is about 4.6e18 ticks, above the roughly 3.16e18 at which year 9999 ends.
    EXPECT_EQ(DateTime::FromBinary(0x3FFF'FFFF'FFFF'FFFFll, clock), DateTime::MinValue());
}

class GameTimeTest : public ::testing::Test {
protected:
    // The order matters: the saved objects are fetched and initialised before the scene loads,
    // since the callback hands them to the controller. That pointer stays null until the scene has
    // been built.
    void Open() {
        InstallKitSaveFiles();
        afk = engine::Assets::GetOrCreate<AfkTimeSavedObjectSO>("AfkTimeSavedObjectSO");
        days = engine::Assets::GetOrCreate<TotalPlayDayFromFirstOpen>("TotalPlayDayFromFirstOpen");
        afk->Init();
        days->Init();
        engine::SceneManager::Register("Scenes/Time", [this](engine::Scene& scene) {
            controller = engine::SceneObject::CreateIn(scene, "GameTime")->AddBehaviour<GameTimeController>();
            controller->afkTimeSavedObjectSO = afk;
            controller->totalPlayDayFromFirstOpen = days;
        });
        engine::SceneManager::LoadScene("Scenes/Time");
        run.Step(2);
    }
    // Open fetches the assets and the controller again, so the pointers from before the restart
    // are replaced.
    void Restart() {
        run.Restart();
        Open();
    }
    // Takes local wall time and subtracts the offset to set the clock in UTC: 09:00 at plus 3
    // hours becomes 06:00. The offset must therefore be set first.
    void SetLocal(int h, int m, int s, int day = 0) {
        run.Clock().SetUtcNow(kNewYear + days_(day) + hours(h) + minutes(m) + seconds(s) - run.Clock().UtcOffset(kNewYear));
    }
    static engine::SystemTime::duration days_(int n) { return hours(24) * n; }

    HeadlessRunner run;
    AfkTimeSavedObjectSO* afk = nullptr;
    TotalPlayDayFromFirstOpen* days = nullptr;
    GameTimeController* controller = nullptr;
};

TEST_F(GameTimeTest, TheFirstOpeningIsStoredOnceAndDaysCountFromIt) {
    run.Clock().SetUtcOffset(hours(3));
    SetLocal(9, 0, 0);
    Open();
    EXPECT_TRUE(days->FirstOpened());
    EXPECT_EQ(controller->TotalDayCount(), 0);

    // Days are full 24-hour spans from the first opening, not calendar dates, so a new date alone
    // does not count.
    SetLocal(8, 59, 59, 1);  // not yet 24 hours
    EXPECT_EQ(controller->TotalDayCount(), 0);
    SetLocal(9, 0, 0, 1);
    Restart();  // a later start leaves the date as it was (else this would be 0)
    EXPECT_TRUE(days->FirstOpened());
    EXPECT_EQ(controller->TotalDayCount(), 1);
    SetLocal(9, 1, 0, 10);
    EXPECT_EQ(controller->TotalDayCount(), 10);
    SetLocal(9, 0, 0, -3);  // the clock set back before the first opening
    EXPECT_EQ(controller->TotalDayCount(), 0);
}

TEST_F(GameTimeTest, AwayTimeIsTheSecondsPartSinceTheLastQuit) {
    SetLocal(10, 0, 0);
    Open();
    // No quit yet: the seconds part of the whole time since 0001-01-01.
    EXPECT_EQ(afk->LastLeaveTime(), DateTime::MinValue());
    EXPECT_EQ(controller->TotalAfkTime(), static_cast<int>(DateTime::Now().ticks / TimeSpan::TicksPerSecond % 60));

    // Set again right before the shutdown, so the leave time is 10:00:00 whatever the frames in
    // Open did to the clock.
    SetLocal(10, 0, 0);
    run.GetWorld().Shutdown();  // left at 10:00:00
    SetLocal(10, 3, 20);
    Restart();
    // The gap is 3 min 20 s and only its seconds part is given, so the minutes are not part of the
    // answer.
    EXPECT_EQ(controller->TotalAfkTime(), 20);
    SetLocal(10, 2, 5);
    EXPECT_EQ(controller->TotalAfkTime(), 5);  // 2 min 5 s
    SetLocal(9, 0, 0);  // the clock set back
    EXPECT_EQ(controller->TotalAfkTime(), 0);
}

}  // namespace
