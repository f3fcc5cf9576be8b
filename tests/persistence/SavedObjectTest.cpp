/*
 * Follows saved objects through first start, change, restart, damaged files, a failing disk and a
 * killed process. Init reads the file named after the object or writes the defaults, the setters
 * change the live record and call SaveManual, and Reset ends the live state. The disk is written
 * by a separate thread, so file contents are read through helpers that flush it first, and a test
 * settles the writes by hand before it moves the folder. After Restart, which plays the next start
 * of the program, objects are created and initialised again. The save status and the log show
 * whether a failure was noticed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileHelpers.h"
#include "persistence/Cryptography.h"
#include "persistence/SaveLoadManager.h"
#include "persistence/SaveStatus.h"
#include "persistence/SavedObjectBaseSO.h"
#include "persistence/TestSavedObjectSO.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"

namespace {

using Norra::Toolbox::Cryptography;
using Norra::Toolbox::SavedObjectFile;
using Norra::Toolbox::SaveLoadManager;
using Norra::Toolbox::TestSavedObjectSO;
using persistence_test::FileNames;
using persistence_test::ReadFile;
using persistence_test::WriteFile;

const std::string kPassword = SavedObjectFile::CipherPassword("e80f6dfa45ce255c0532e00edf287e8c");

struct CounterData {
    int count = 0;
    std::string note = "new";
    CHROMA_RECORD(CounterData, count, note)
};

class CounterObjectSO : public Norra::Toolbox::SavedObjectBaseSO<CounterData> {
public:
    const CounterData& Data() const { return SavedData(); }
    void SetCount(int count) {
        SavedData().count = count;
        SaveManual();
    }
    void SetNote(std::string note) {
        SavedData().note = std::move(note);
        SaveManual();
    }
};

// Sets the asset's default count to 5, where the record type itself starts at 0, so a count of 5
// proves that the asset's defaults were used. The name decides the file: CounterObjectSO is saved
// as counter.zub, and two objects that need separate files need different names.
CounterObjectSO* MakeCounter(const std::string& name = "CounterObjectSO") {
    return engine::Assets::Create<CounterObjectSO>(name, [](CounterObjectSO& a) { a.defaultValues.data.count = 5; });
}

TEST(SavedObject, ShortNamesDropEveryObjectSOAndAreLowerCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"TestSavedObjectSO", "testsaved"}, {"CurrencyDataSO", "currencydataso"}, {"FooObjectSO", "foo"},
        {"ObjectSOObjectSO", ""},           {"ObjectObjectSOSO", "objectso"},     {"Policies", "policies"},
    };
    // The removal is a single pass: ObjectObjectSOSO loses the ObjectSO in its middle, and the one
    // formed by the remaining ends stays. CurrencyDataSO contains no ObjectSO and therefore keeps
    // its SO.
    for (auto [name, shortName] : cases) EXPECT_EQ(SavedObjectFile::GetShortName(name), shortName) << name;
}

class SavedObjectTest : public ::testing::Test {
protected:
    engine::HeadlessRunner run;
    std::filesystem::path CounterFile() const { return run.DataDir() / "counter.zub"; }
    // A missing file reads as the text <missing>, which is not Base64, so it can't pass for an
    // empty save.
    std::string StoredJson(const std::filesystem::path& file) const { return Cryptography::Decrypt(ReadFile(file), kPassword); }
};

TEST_F(SavedObjectTest, AFirstStartWritesEachAssetsDefaults) {
    auto* test = engine::Assets::Create<TestSavedObjectSO>("TestSavedObjectSO");
    auto* counter = MakeCounter();
    // Registering only stores the function; LoadScene runs it. No Init is called here, so the
    // files checked below exist only if the manager initialises the objects in its list.
    engine::SceneManager::Register("Scenes/Saves", [&](engine::Scene& scene) {
        auto* manager = engine::SceneObject::CreateIn(scene, "SaveLoadManager")->AddBehaviour<SaveLoadManager>();
        manager->savedObjects = {test, counter};
    });
    engine::SceneManager::LoadScene("Scenes/Saves");

    EXPECT_EQ(FileNames(run.DataDir()), (std::vector<std::string>{"counter.zub", "testsaved.zub"}));
    // Computed apart from this code from the configured key, salt and vector.
    EXPECT_EQ(ReadFile(run.DataDir() / "testsaved.zub"), "njs/rcQgtsWhb/0yF8BUGo61qLxXFFz614RIo2PNmLZt63OWoGdgnKiNcD6S68YF");
    EXPECT_EQ(StoredJson(CounterFile()), R"({"count":5,"note":"new"})");
    EXPECT_EQ(counter->Data().count, 5);
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 0);
}

TEST_F(SavedObjectTest, ChangesSurviveARestart) {
    auto* counter = MakeCounter();
    counter->Init();
    counter->SetCount(42);
    // The text cipher keeps ASCII only, so the accented letter is lost in the file and comes back
    // as a question mark after the restart.
    counter->SetNote("caf\u00e9");
    run.Restart();

    counter = MakeCounter();
    counter->Init();
    EXPECT_EQ(counter->Data().count, 42);
    EXPECT_EQ(counter->Data().note, "caf?");
}

TEST_F(SavedObjectTest, MissingKeysKeepTheRecordDefaultsAndUnknownKeysAreIgnored) {
    // The stored 9 wins over the asset's default 5, while the absent note comes out as "new".
    // Neither the gap nor the unknown key may cause a warning, so records can gain and lose fields
    // between program versions.
    WriteFile(CounterFile(), Cryptography::Encrypt(R"({"count":9,"later":[1,2]})", kPassword));
    auto* counter = MakeCounter();
    counter->Init();
    EXPECT_EQ(counter->Data().count, 9);
    EXPECT_EQ(counter->Data().note, "new");
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 0);
}

TEST_F(SavedObjectTest, ResetDeletesTheFileAndInitWritesTheDefaultsAgain) {
    auto* counter = MakeCounter();
    counter->Init();
    counter->SetCount(8);
    // A save of 8 may still be waiting for the writer thread at this point. It must not bring the
    // file back, or the Init below would read 8 instead of 5.
    counter->Reset();
    EXPECT_FALSE(std::filesystem::exists(CounterFile()));
    // No record is live between Reset and the next Init, so reading it throws instead of returning
    // old values.
    EXPECT_THROW(counter->Data(), std::logic_error);
    counter->Init();
    EXPECT_EQ(counter->Data().count, 5);
    EXPECT_EQ(StoredJson(CounterFile()), R"({"count":5,"note":"new"})");
}

TEST(SavedObjectRecovery, AnUnreadableFileIsKeptAsideBeforeTheDefaultsAreWritten) {
    // Each case pairs the bytes of the file with the part of the warning that names the cause. The
    // 257 brackets are one level past the limit of 256, and 5u << 20 is 5242880 bytes, above
    // 4194304. The 100000 brackets could exhaust the stack of a parser that recurses without a
    // limit.
    const std::pair<std::string, const char*> cases[] = {
        {"AAECAwQFBgcICQ==", "did not decrypt"},  // valid Base64 of 10 bytes
        {"", "did not decrypt"},
        {Cryptography::Encrypt("{}", "another password"), "did not decrypt"},
        {"abc", "not Base64"},
        {Cryptography::Encrypt("not json", kPassword), "JSON does not fit"},
        {Cryptography::Encrypt(R"({"count":"many"})", kPassword), "JSON does not fit"},
        {Cryptography::Encrypt(R"({"count":)" + std::string(100000, '[') + std::string(100000, ']') + "}", kPassword),
         "nested deeper than 256 levels"},
        {Cryptography::Encrypt(std::string(257, '[') + std::string(257, ']'), kPassword), "nested deeper than 256 levels"},
        {std::string(5u << 20, 'A'), "longer than 4194304 bytes"},
    };
    for (const auto& [bytes, why] : cases) {
        // A new world for each case, so the file and warning counts below start from nothing.
        engine::HeadlessRunner run;
        std::filesystem::path file = run.DataDir() / "counter.zub";
        WriteFile(file, bytes);
        auto* counter = MakeCounter();
        counter->Init();

        EXPECT_EQ(counter->Data().count, 5) << why;
        EXPECT_EQ(Cryptography::Decrypt(ReadFile(file), kPassword), R"({"count":5,"note":"new"})");
        std::vector<std::string> names = FileNames(run.DataDir());
        // An ASSERT, because names[1] is read next. Sorting puts counter.zub before the longer
        // name that begins with it.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_TRUE(names[1].starts_with("counter.zub.unreadable-")) << names[1];
        EXPECT_EQ(ReadFile(run.DataDir() / names[1]), bytes);
        EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(run.Logs().Contains(why)) << run.Logs().Joined();
    }
}

// A save that is there but cannot be read (here a folder in its place) is damaged input: the
// object runs on its defaults in memory, the path is never written, and saving counts as failing.
TEST_F(SavedObjectTest, AnUnreadableSaveRunsOnTheDefaultsAndIsNeverOverwritten) {
    std::filesystem::create_directory(run.DataDir() / "broken.zub");
    // Makes the folder non-empty, so a plain remove can't delete it and a recursive one would show
    // in the check below.
    std::filesystem::create_directory(run.DataDir() / "broken.zub" / "inside");
    SaveLoadManager* manager = nullptr;
    engine::SceneManager::Register("Scenes/Saves", [&](engine::Scene& scene) {
        manager = engine::SceneObject::CreateIn(scene, "SaveLoadManager")->AddBehaviour<SaveLoadManager>();
        manager->AddSavedObject(MakeCounter("BrokenObjectSO"));
        // The null keeps its place in the list, so the counter is found at index 2 later, and it
        // must not stop the objects after it from being initialised.
        manager->AddSavedObject(nullptr);
        manager->AddSavedObject(MakeCounter());
    });
    engine::SceneManager::LoadScene("Scenes/Saves");

    auto* broken = static_cast<CounterObjectSO*>(manager->GetSavedObjects()[0]);
    EXPECT_EQ(broken->Data().count, 5);
    // The change lives in memory only: the record shows 6, while neither this save nor the Reset
    // below may touch the path.
    broken->SetCount(6);
    EXPECT_EQ(broken->Data().count, 6);
    broken->Reset();
    EXPECT_TRUE(std::filesystem::is_directory(run.DataDir() / "broken.zub" / "inside"));
    EXPECT_EQ(FileNames(run.DataDir()), (std::vector<std::string>{"broken.zub", "counter.zub"}));
    // One message in all, although a load, a save and a reset have met the same path.
    EXPECT_EQ(run.Logs().Count("the defaults apply until the next start and the file is left as it is"), 1)
        << run.Logs().Joined();
    // The counter's file was written without trouble in the same scene, so one object that saves
    // well must not hide another that can't.
    EXPECT_TRUE(Norra::Toolbox::SaveStatus::Current().Failing());

    auto* counter = static_cast<CounterObjectSO*>(manager->GetSavedObjects()[2]);
    EXPECT_EQ(counter->Data().count, 5);
    EXPECT_EQ(StoredJson(CounterFile()), R"({"count":5,"note":"new"})");
}

// A hand-edited save with a stray byte in a text loads as the record it is.
TEST_F(SavedObjectTest, AStrayByteInATextDoesNotCostTheRecord) {
    // Encrypt writes only ASCII, so the byte goes in below it.
    crypto::Bytes key = crypto::Pbkdf2HmacSha1(crypto::AsBytes(kPassword), crypto::AsBytes(Cryptography::Salt()),
                                               Cryptography::Iterations, Cryptography::KeySize / 8);
    // Key, vector and round count come from Cryptography itself, so Decrypt takes this text as one
    // of its own; KeySize is in bits, hence the division by 8. The literal is split after \xff
    // because the hex escape would otherwise swallow the b as a further digit.
    crypto::Bytes cipher = crypto::AesCbcEncrypt(key, crypto::AsBytes(Cryptography::Vector()),
                                                 crypto::AsBytes("{\"count\":9,\"note\":\"a\xff" "b\"}"));
    WriteFile(CounterFile(), crypto::Base64Encode(cipher));
    auto* counter = MakeCounter();
    counter->Init();
    EXPECT_EQ(counter->Data().count, 9);
    // The invalid byte turns into the replacement character U+FFFD, and the rest of the text and
    // the other field stay as they were.
    EXPECT_EQ(counter->Data().note, "a\uFFFDb");
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 0) << run.Logs().Joined();
}

// Saving that stops working is told once on standard error, whatever the log switch says; so is
// the moment it works again. In between, failures reach the log only.
TEST_F(SavedObjectTest, SaveFailuresAreToldOnceAndTheOldFilesStay) {
    auto* counter = MakeCounter();
    counter->Init();
    counter->SetCount(1);
    auto& status = Norra::Toolbox::SaveStatus::Current();
    std::vector<std::string> told;  // what a sink that honours the switch receives
    // The sink refers to the local vector, so it has to be removed before the function ends. The
    // first ASSERT, which could return early, stands after that removal.
    int id = engine::Log::AddSink([&](const engine::LogLine& line) { told.push_back(line.text); });
    // With the switch off, this sink receives only lines that are sent regardless of it. The run's
    // own log still records every failure, which is why the counts below are two and three.
    engine::Log::SetEnabled(false);

    auto* other = MakeCounter("OtherObjectSO");
    other->Init();
    auto gone = run.DataDir().string() + ".gone";
    // The first saves must be on disk before the folder moves. One still waiting would fail as
    // well and add a message to the three expected.
    persistence_test::SettleWrites();
    std::filesystem::rename(run.DataDir(), gone);  // the folder goes away under the game
    // Three failed saves of two objects leave 3 and 20 in memory and the older values on disk.
    // Only the first failure may reach the sink.
    for (auto [object, count] : {std::pair{counter, 2}, {other, 20}, {counter, 3}}) {
        object->SetCount(count);
        persistence_test::SettleWrites();  // a frame apart: no write replaces another
    }
    EXPECT_TRUE(status.Failing());
    EXPECT_EQ(counter->Data().count, 3);
    std::filesystem::rename(gone, run.DataDir());
    EXPECT_EQ(Cryptography::Decrypt(ReadFile(CounterFile()), kPassword), R"({"count":1,"note":"new"})");
    // One successful save ends the failing state. The file goes from 1 straight to 4, as 2 and 3
    // were never written.
    counter->SetCount(4);
    persistence_test::SettleWrites();
    EXPECT_FALSE(status.Failing());
    // The other object's last change was written again with this save.
    EXPECT_EQ(Cryptography::Decrypt(ReadFile(run.DataDir() / "other.zub"), kPassword), R"({"count":20,"note":"new"})");

    engine::Log::SetEnabled(true);
    engine::Log::RemoveSink(id);
    ASSERT_EQ(told.size(), 2u) << run.Logs().Joined();
    EXPECT_TRUE(told[0].starts_with("[SaveLoadManager] Progress can't be saved: " + CounterFile().string() +
                                    " cannot be written: No such file or directory"))
        << told[0];
    EXPECT_EQ(told[1], "[SaveLoadManager] Progress is being saved again");
    EXPECT_EQ(run.Logs().Count("Progress can't be saved"), 3);  // the later ones only in the log
    EXPECT_EQ(Cryptography::Decrypt(ReadFile(CounterFile()), kPassword), R"({"count":4,"note":"new"})");
}

struct SpeedData {
    float speed = 1;
    CHROMA_RECORD(SpeedData, speed)
};
class SpeedObjectSO : public Norra::Toolbox::SavedObjectBaseSO<SpeedData> {
public:
    float Speed() const { return SavedData().speed; }
    void SetSpeed(float speed) {
        SavedData().speed = speed;
        SaveManual();
    }
};

TEST_F(SavedObjectTest, ARecordWithANumberThatIsNotFiniteIsNotWritten) {
    auto* speed = engine::Assets::Create<SpeedObjectSO>("SpeedObjectSO");
    speed->Init();
    speed->SetSpeed(2.5f);
    // JSON has no form for NaN, so the whole record is refused and the file keeps 2.5. The status
    // is checked without settling the writes, so the refusal must happen before SaveManual returns
    // and not on the writer thread.
    speed->SetSpeed(std::nanf(""));
    EXPECT_TRUE(Norra::Toolbox::SaveStatus::Current().Failing());
    EXPECT_TRUE(run.Logs().Contains("speed: cannot write NaN")) << run.Logs().Joined();
    run.Restart();
    speed = engine::Assets::Create<SpeedObjectSO>("SpeedObjectSO");
    speed->Init();
    // 2.5 is exact in binary, so the comparison needs no tolerance after the trip through text.
    EXPECT_EQ(speed->Speed(), 2.5f);
}

// Every reader holds the same record: a manager leaves an object that is already live alone.
TEST_F(SavedObjectTest, EachObjectIsInitialisedOnceWhicheverManagerComesFirst) {
    auto* counter = MakeCounter();
    auto* test = engine::Assets::Create<TestSavedObjectSO>("TestSavedObjectSO");
    EXPECT_FALSE(counter->IsLive());
    for (const char* path : {"Scenes/One", "Scenes/Two"})
        engine::SceneManager::Register(path, [&](engine::Scene& scene) {
            engine::SceneObject::CreateIn(scene, "SaveLoadManager")->AddBehaviour<SaveLoadManager>()->savedObjects = {
                counter, test};
        });
    engine::SceneManager::LoadScene("Scenes/One");
    ASSERT_TRUE(counter->IsLive());
    // Readers may hold on to this address while the object is live. A second initialisation could
    // move the record or overwrite it with what the file holds.
    const CounterData* held = &counter->Data();
    counter->SetCount(12);
    // Additive loading keeps the first scene, so two managers list the same objects at once.
    engine::SceneManager::LoadScene("Scenes/Two", engine::LoadSceneMode::Additive);
    EXPECT_EQ(&counter->Data(), held);
    EXPECT_EQ(held->count, 12);
    counter->Reset();
    EXPECT_FALSE(counter->IsLive());
}

TEST_F(SavedObjectTest, TheExampleLogsAndDrawsItsValues) {
    auto* test = engine::Assets::Create<TestSavedObjectSO>("TestSavedObjectSO");
    test->Init();
    test->GetValues();
    // These are the asset's defaults, since no file existed when Init ran.
    EXPECT_TRUE(run.Logs().Contains("The object (ID:4 has 2 elements. Test status: True)")) << run.Logs().Joined();

    // SetValues draws at random, so the rounds check ranges instead of fixed values: an id from 11
    // to 40 and 1 to 5 elements.
    for (int i = 0; i < 20; ++i) {
        test->SetValues();
        // Cleared between the two calls, so a line from an earlier round can't be taken for this
        // one.
        run.Logs().Clear();
        test->GetValues();
        int id = 0, count = 0;
        char status[8] = {};
        // The width of 7 leaves the eighth byte of status for the terminating null. A result below
        // 3 stops the test before fields that were not read are compared.
        ASSERT_EQ(std::sscanf(run.Logs().Lines().back().text.c_str(), "The object (ID:%d has %d elements. Test status: %7[A-Za-z])",
                              &id, &count, status),
                  3);
        EXPECT_GE(id, 11);
        EXPECT_LT(id, 41);
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 5);
        EXPECT_TRUE(std::string(status) == "True" || std::string(status) == "False");
    }
}

// How long a save may take to reach the disk on a busy machine: every save the child reported
// at least this long before it was killed must be in the file.
constexpr auto kSafeAfter = std::chrono::seconds(2);

// A child saves in a loop, about once a millisecond, and reports each save on a pipe as soon as
// SaveManual returns (the write itself happens on the writer thread); it is killed at some point.
// Whatever the moment, the file must load, and it must hold at least every save that was
// reported kSafeAfter before the kill.
TEST_F(SavedObjectTest, AProcessKilledWhileSavingLeavesAFileThatLoadsWithEveryOlderSave) {
    using Clock = std::chrono::steady_clock;
    // The first three lifetimes are shorter than kSafeAfter, so they test only that the file loads
    // and holds no count beyond the newest. Those of 2100 and 2400 ms leave roughly the first 100
    // and 400 ms of saves that must be in the file.
    const std::chrono::milliseconds lifetimes[] = {std::chrono::milliseconds(5),   std::chrono::milliseconds(30),
                                                   std::chrono::milliseconds(120), std::chrono::milliseconds(2100),
                                                   std::chrono::milliseconds(2400)};
    for (auto lifetime : lifetimes) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();  // no writer thread runs yet in this world: the child starts its own
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            auto* counter = MakeCounter();
            counter->Init();
            // The loop has no normal end: the child leaves by the kill or by _exit, which skips
            // destructors, so it does not run on into the parent's half of the test or tear down
            // the shared fixture.
            for (int i = 1;; ++i) {
                counter->SetCount(i);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(1);
                ::usleep(1000);
            }
        }
        ::close(fds[1]);
        std::vector<std::pair<int, Clock::time_point>> reported;
        const auto killAt = Clock::now() + lifetime;
        while (Clock::now() < killAt) {
            pollfd poll{fds[0], POLLIN, 0};
            // Waits a millisecond at most, so the deadline is noticed even while the child is
            // silent.
            if (::poll(&poll, 1, 1) <= 0) continue;
            int i = 0;
            // Pipe writes as small as an int are atomic, so a read gets a whole number and never
            // part of one.
            ASSERT_EQ(::read(fds[0], &i, sizeof i), static_cast<ssize_t>(sizeof i));
            // Stamped on arrival, which is later than the save itself. Time spent in the pipe
            // makes a save look younger, so it can't be counted as safe too early.
            reported.emplace_back(i, Clock::now());
        }
        ::kill(child, SIGKILL);
        const auto killed = Clock::now();
        ::waitpid(child, nullptr, 0);
        // Counts the child reported that were still in the pipe: saved, but too late to count as safe.
        int lastReported = reported.empty() ? 0 : reported.back().first;
        // The child is dead and the parent has closed its own write end, so read returns 0 once
        // the pipe is empty; with a write end still open it would block.
        for (int i = 0; ::read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i);) lastReported = i;
        ::close(fds[0]);
        // Arrival times only grow, so the last count that passes is the newest safe one. For a
        // kill at 2400 ms, a count that arrived at 390 ms is safe and one at 410 ms is not. With
        // none old enough it stays 0, which any loaded count satisfies.
        int safe = 0;
        for (auto [i, at] : reported)
            if (at + kSafeAfter <= killed) safe = i;

        run.Restart();
        auto* counter = MakeCounter();
        counter->Init();
        // A torn file would be set aside with a warning, so none means that Init found a whole
        // record or no file at all.
        EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 0) << run.Logs().Joined();
        EXPECT_GE(counter->Data().count, safe) << "killed after " << lifetime.count() << " ms";
        // The child may die between SetCount and the write to the pipe: after a last report of 40,
        // a stored 41 is still right. The defaults are allowed separately, as an early kill can
        // come before the first count reaches the disk.
        const int newest = lastReported + 1;  // saved, perhaps not yet reported
        EXPECT_TRUE(counter->Data().count == 5 || counter->Data().count <= newest) << counter->Data().count;  // 5: defaults
        std::filesystem::remove(CounterFile());
        // fork copies only the calling thread, and the Init above may have started a writer, so
        // the next round forks from a restarted world.
        run.Restart();
    }
}

}  // namespace
