/*
 * Checks how DesktopCollector queues analytics events, sends them in batches and keeps unsent ones
 * in a spool file. Batches go through a transport function, here supplied by FakeCollector, whose
 * answer decides what follows: Taken finishes a batch, Failed keeps it for later and Refused drops
 * it. Events left when a collector ends are loaded by the next one on the same spool path, so
 * several tests build two in turn. Sending happens on a worker thread, so tests wait or poll
 * before they read what the fake recorded.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <span>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/services/DesktopCollector.h"

using services::CollectedFields;
using services::DesktopCollector;

namespace {
// A collector that is up or down as the test says and records the events it took.
struct FakeCollector {
    // The transport runs on the collector's worker while the test thread calls SetUp, so both take
    // this lock before they touch the fields.
    std::mutex mutex;
    bool up = true;
    std::vector<std::pair<std::string, std::int64_t>> taken;  // service, seq
    std::vector<std::string> names;

    // The returned function holds a bare pointer to this fake, so the fake has to outlive the
    // collector. The tests declare it first, since locals are destroyed in reverse order.
    DesktopCollector::Transport Transport() {
        return [this](const std::string& service, const std::string& body, std::string& error,
                      const std::atomic<bool>&) {
            std::lock_guard lock(mutex);
            if (!up) {
                error = "connection refused";
                return DesktopCollector::Sent::Failed;
            }
            // The raw body is searched before it is parsed, so one event named bad refuses the
            // whole batch, good events included, and nothing of it is recorded. The match needs
            // compact JSON with no space after the colon.
            if (body.find("\"name\":\"bad\"") != std::string::npos) {
                error = "HTTP 400";
                return DesktopCollector::Sent::Refused;
            }
            const auto parsed = nlohmann::json::parse(body);
            for (const auto& e : parsed["events"]) {
                // A batch belongs to one service: the service given beside the body must match the
                // one inside each event.
                EXPECT_EQ(e["service"], service);
                taken.emplace_back(service, e["sequence"].get<std::int64_t>());
                names.push_back(e["name"].get<std::string>());
            }
            return DesktopCollector::Sent::Taken;
        };
    }
    void SetUp(bool on) {
        std::lock_guard lock(mutex);
        up = on;
    }
};

DesktopCollector::Options Quick(const std::filesystem::path& spool, size_t limit = 100) {
    DesktopCollector::Options o;
    o.spoolFile = spool;
    o.spoolLimit = limit;
    o.batchSize = 10;
    o.flushSeconds = 0.01;
    o.maxRetrySeconds = 0.05;
    return o;
}
}  // namespace

TEST(DesktopCollector, SendsInOrderAcrossServicesWithSequenceNumbers) {
    testsupport::TempDir dir;
    FakeCollector fake;
    DesktopCollector c(Quick(dir / "spool.jsonl"), fake.Transport(), nullptr);
    const char* services[] = {"app-analytics", "app-analytics", "game-analytics", "app-analytics"};
    // Taken modulo 4, the services come in runs: events 0 and 1 are app-analytics, 2 is
    // game-analytics, 3 to 5 are app-analytics again, 6 is game-analytics. Since a batch holds one
    // service, keeping the order means ending a batch at each change.
    for (int i = 0; i < 25; ++i)
        c.Submit(services[i % 4], "e" + std::to_string(i), CollectedFields{{"value", std::int64_t{i}}});
    ASSERT_TRUE(c.WaitUntilSent(5));
    ASSERT_EQ(fake.taken.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(fake.taken[i].second, fake.taken[0].second + i);
        EXPECT_EQ(fake.taken[i].first, services[i % 4]);
    }
}

TEST(DesktopCollector, KeepsEventsWhileAwayDropsTheOldestOnceAndSendsTheRestInOrder) {
    testsupport::TempDir dir;
    engine::HeadlessRunner run;
    FakeCollector fake;
    fake.SetUp(false);
    {
        DesktopCollector c(Quick(dir / "spool.jsonl", 20), fake.Transport(), nullptr);
        // Thirty events against a limit of 20 push out e0 to e9 and leave e10 to e29.
        for (int i = 0; i < 30; ++i) c.Submit("app-analytics", "e" + std::to_string(i), {});
        // Reachable turns false only once the worker has tried and failed, so the test polls up to
        // 1000 times 5 ms, about 5 s.
        for (int i = 0; i < 1000 && c.Reachable(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(c.Reachable());
        EXPECT_EQ(c.Pending(), 20u);
    }  // the app ends while the collector is away: the spool keeps the 20 newest
    EXPECT_EQ(run.Logs().Count("the oldest are dropped"), 1);
    EXPECT_EQ(run.Logs().Count("Cannot reach the collector (connection refused)"), 1);
    ASSERT_TRUE(std::filesystem::exists(dir / "spool.jsonl"));

    fake.SetUp(true);
    DesktopCollector again(Quick(dir / "spool.jsonl", 50), fake.Transport(), nullptr);
    again.Submit("app-analytics", "after", {});
    ASSERT_TRUE(again.WaitUntilSent(5));
    ASSERT_EQ(fake.names.size(), 21u);
    EXPECT_EQ(fake.names.front(), "e10");
    EXPECT_EQ(fake.names[19], "e29");
    EXPECT_EQ(fake.names.back(), "after");
    EXPECT_GT(fake.taken.back().second, fake.taken[19].second);  // a later run never repeats a number
    // the worker removes the drained spool just after the last batch is taken
    for (int i = 0; i < 1000 && std::filesystem::exists(dir / "spool.jsonl"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(std::filesystem::exists(dir / "spool.jsonl"));
}

// At quit only a collector that took a batch in this run is waited for, and its last partial
// batch goes at once; what a run could not send is kept for the next one.
TEST(DesktopCollector, AtQuitSendsAtOnceOnlyToACollectorThatWasReached) {
    testsupport::TempDir dir;
    FakeCollector fake;
    auto o = Quick(dir / "spool.jsonl");
    o.flushSeconds = 600;  // a partial batch would wait past every limit below
    // As the game's transport does, it gives up once the collector is going.
    const auto transport = [inner = fake.Transport()](const std::string& service, const std::string& body,
                                                      std::string& error, const std::atomic<bool>& stopping) {
        // Looking at the flag first means that a batch tried once the stop has begun fails and
        // stays in the spool, so the fake gets nothing from the first run.
        if (stopping) return DesktopCollector::Sent::Failed;
        return inner(service, body, error, stopping);
    };
    // Counts the calls SendBeforeQuit makes while it waits; zero shows that it returned without
    // waiting.
    int looks = 0;
    const auto look = [&] { ++looks; };
    {
        DesktopCollector c(o, transport, nullptr);
        EXPECT_TRUE(c.SendBeforeQuit(60, look));  // nothing pending
        c.Submit("app-analytics", "early", {});
        // The lone event still waits for the 600 s flush, so no batch has been taken yet and
        // SendBeforeQuit gives up at once instead of using its limit of 60.
        EXPECT_FALSE(c.Reached());
        EXPECT_FALSE(c.SendBeforeQuit(60, look));
        EXPECT_EQ(looks, 0);
    }
    EXPECT_TRUE(fake.names.empty());
    ASSERT_TRUE(std::filesystem::exists(dir / "spool.jsonl"));

    DesktopCollector c(o, transport, nullptr);
    // The event early comes back from the spool, so nine more make the ten of batchSize and the
    // batch goes without waiting for the flush time.
    for (int i = 0; i < 9; ++i) c.Submit("app-analytics", "e" + std::to_string(i), {});  // a full batch
    ASSERT_TRUE(c.WaitUntilSent(30));
    EXPECT_TRUE(c.Reached());
    // Alone this is a partial batch that would wait 600 s, but the collector has been reached, so
    // SendBeforeQuit sends it now: 1 + 9 + 1 gives the 11 names below.
    c.Submit("app-analytics", "last", {});
    EXPECT_TRUE(c.SendBeforeQuit(60, look));
    ASSERT_EQ(fake.names.size(), 11u);
    EXPECT_EQ(fake.names.front(), "early");
    EXPECT_EQ(fake.names.back(), "last");
}

// At a stop, events not yet in the spool go to the file writer in one write, so that they reach
// the disk with the saves at quit; a spool that already holds everything is not written again.
TEST(DesktopCollector, AStopHandsTheLastSpoolToTheWriterOnceAndOnlyWhenItChanged) {
    testsupport::TempDir dir;
    const auto spool = dir / "spool.jsonl";
    auto main = std::make_shared<engine::MainThreadQueue>();
    std::mutex mutex;
    std::vector<std::string> handed;  // the spool texts the writer was given
    // Stands between the writer and the disk: it notes each text meant for the spool, then does
    // the real write, which the second half of the test reads back.
    engine::FileWriter writer(main, [&](std::span<engine::Files::AtomicWrite> files) {
        {
            std::lock_guard lock(mutex);
            for (const auto& file : files)
                if (file.path == spool) handed.emplace_back(file.content);
        }
        engine::Files::WriteAllTextAtomic(files);
    });
    auto o = Quick(spool);
    o.flushSeconds = 600;  // the events wait for a full batch or the stop
    o.writer = &writer;
    const auto closing = [](const std::string&, const std::string&, std::string& error, const std::atomic<bool>&) {
        error = "the game is closing";
        return DesktopCollector::Sent::Failed;
    };
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    {
        DesktopCollector c(o, closing, nullptr);
        for (int i = 0; i < 3; ++i) c.Submit("app-analytics", "e" + std::to_string(i), {});
        c.Stop();
        writer.Flush();
        // Declared after c, the lock is released before c is destroyed.
        std::lock_guard lock(mutex);
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(lines(handed[0]), 3);
    }
    auto text = engine::Files::ReadAllText(spool);
    ASSERT_TRUE(text);
    EXPECT_EQ(lines(*text), 3);
    // A rewrite with the same text could not be told from the content, but an atomic write puts a
    // new file in place, which shows as another inode.
    const auto inode = [&] {
        struct stat info {};
        return ::stat(spool.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto before = inode();
    {
        DesktopCollector c(o, closing, nullptr);  // loads the three, sends nothing, stops
        c.Stop();
    }
    writer.Flush();
    EXPECT_EQ(inode(), before) << "the unchanged spool was written again";
    std::lock_guard lock(mutex);
    EXPECT_EQ(handed.size(), 1u);
}

TEST(DesktopCollector, DamagedSpoolLinesAreLeftOutAndTheFileKeptAside) {
    testsupport::TempDir dir;
    engine::HeadlessRunner run;
    // One whole line, one object cut short and one line of valid JSON that is not an object: the
    // last two are the 2 damaged lines, and the first is still sent.
    engine::Files::WriteAllTextAtomic(dir / "spool.jsonl",
                                      R"({"sequence":4,"service":"social","name":"activate","parameters":{}})"
                                      "\n{\"sequence\":5,\n[1,2]\n");
    FakeCollector fake;
    DesktopCollector c(Quick(dir / "spool.jsonl"), fake.Transport(), nullptr);
    ASSERT_TRUE(c.WaitUntilSent(5));
    ASSERT_EQ(fake.names, std::vector<std::string>{"activate"});
    EXPECT_TRUE(run.Logs().Contains("2 damaged lines left out"));
    int aside = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().find("spool.jsonl.damaged-") == 0) ++aside;
    EXPECT_EQ(aside, 1);
}

// Numbers the collector goes on counting from, or waits on, are damaged lines when out of range.
TEST(DesktopCollector, SpoolValuesOutOfRangeAreDamagedLines) {
    testsupport::TempDir dir;
    engine::HeadlessRunner run;
    // The first number is the largest a signed 64-bit integer holds, so nothing could follow it;
    // the second does not fit one at all. The times are finite doubles but far past what a clock
    // can hold. Only the line numbered 8 survives, and the event submitted below must be numbered
    // above it.
    const char* lines[] = {
        R"({"sequence":9223372036854775807,"service":"social","name":"max","parameters":{}})",
        R"({"sequence":18446744073709551615,"service":"social","name":"unsigned","parameters":{}})",
        R"({"sequence":-1,"service":"social","name":"negative","parameters":{}})",
        R"({"sequence":6,"service":"social","name":"far","parameters":{},"time":1e308})",
        R"({"sequence":7,"service":"social","name":"before","parameters":{},"time":-1e308})",
        R"({"sequence":8,"service":"social","name":"good","parameters":{"a":1},"time":1700000000.5})",
    };
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    engine::Files::WriteAllTextAtomic(dir / "spool.jsonl", text);
    FakeCollector fake;
    DesktopCollector c(Quick(dir / "spool.jsonl"), fake.Transport(), nullptr);
    c.Submit("social", "next", {});
    ASSERT_TRUE(c.WaitUntilSent(5));
    ASSERT_EQ(fake.names, (std::vector<std::string>{"good", "next"}));
    EXPECT_TRUE(run.Logs().Contains("5 damaged lines left out"));
    EXPECT_GT(fake.taken[1].second, fake.taken[0].second);
}

TEST(DesktopCollector, ABatchTheCollectorRefusesIsDroppedAndTheRestGoesOn) {
    testsupport::TempDir dir;
    engine::HeadlessRunner run;
    FakeCollector fake;
    auto o = Quick(dir / "spool.jsonl");
    // One event to a batch keeps good out of the body that carries bad; together the fake would
    // refuse both.
    o.batchSize = 1;
    DesktopCollector c(o, fake.Transport(), nullptr);
    c.Submit("app-analytics", "bad", {});
    c.Submit("app-analytics", "good", {});
    // Dropped events count as dealt with, so the wait ends though one was never taken.
    ASSERT_TRUE(c.WaitUntilSent(5));
    EXPECT_EQ(fake.names, std::vector<std::string>{"good"});
    EXPECT_EQ(run.Logs().Count("refused 1 events (HTTP 400); they are dropped"), 1);
}

// An event the collector would refuse stays out of the batch, so the good ones beside it go out.
TEST(DesktopCollector, AnEventWithANameTheCollectorRefusesIsKeptOutWithOneWarning) {
    testsupport::TempDir dir;
    engine::HeadlessRunner run;
    FakeCollector fake;
    DesktopCollector c(Quick(dir / "spool.jsonl"), fake.Transport(), nullptr);
    c.Submit("game-analytics", "before", {});
    c.Submit("game-analytics", "", {});
    // The limit is inclusive: one byte over is kept out, exactly kMaxNameBytes goes.
    c.Submit("game-analytics", std::string(DesktopCollector::kMaxNameBytes + 1, 'x'), {});
    c.Submit("game-analytics", std::string(DesktopCollector::kMaxNameBytes, 'y'), {});
    c.Submit("game-analytics", "after", {});
    ASSERT_TRUE(c.WaitUntilSent(5));
    EXPECT_EQ(fake.names, (std::vector<std::string>{"before", std::string(DesktopCollector::kMaxNameBytes, 'y'), "after"}));
    EXPECT_EQ(run.Logs().Count("[Collector] A game-analytics event named \"\" is not sent"), 1);
    EXPECT_EQ(run.Logs().Count("[Collector] A game-analytics event named \"" + std::string(40, 'x') + "...\" is not sent"), 1);
    EXPECT_EQ(fake.taken[1].second, fake.taken[0].second + 1);  // numbered as sent
}

TEST(DesktopCollector, OnlyLoopbackAddressesAreUsed) {
    // The host has to be judged whole, since one that merely begins like a loopback address leads
    // elsewhere. The scheme matters too.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8470", true},          {"http://127.3.4.5/x", true},
        {"http://localhost:1", true},             {"http://[::1]:8470", true},
        {"https://collector.example.com", false}, {"http://10.0.0.1", false},
        {"http://127.0.0.1.example.com", false},  {"http://[::2]:1", false},
        {"ftp://127.0.0.1", false},               {"", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(DesktopCollector::IsLoopbackAddress(url), ok) << url;
}
