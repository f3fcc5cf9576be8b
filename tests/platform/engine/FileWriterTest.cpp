#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>

#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

// A disk that records what it was asked to write and in which batches, fails on files named
// "bad", and can be held so that writes pile up behind the batch under way.
class HeldDisk {
public:
    FileWriter::WriteFiles Function() {
        return [this](std::span<Files::AtomicWrite> files) {
            std::unique_lock lock(mutex_);
            started_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_; });
            batches_.push_back(files.size());
            for (Files::AtomicWrite& file : files) {
                written_.push_back(file.path.filename().string() + "=" + std::string(file.content));
                file.ok = file.path.filename() != "bad";
                if (!file.ok) file.error = "disk full";
            }
        };
    }
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
        started_ = false;
    }
    void WaitUntilStarted() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    std::vector<std::string> Written() {
        std::lock_guard lock(mutex_);
        return written_;
    }
    std::vector<size_t> Batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, started_ = false;
    std::vector<std::string> written_;
    std::vector<size_t> batches_;
};

struct Outcome {
    std::string name;
    bool ok;
    std::string why;
};

class FileWriterTest : public ::testing::Test {
protected:
    FileWriter::Done Record(std::string name) {
        return [this, name](bool ok, const std::string& why) { outcomes.push_back({name, ok, why}); };
    }
    // Holds the disk on a write of "first", so that everything handed over next waits.
    void HoldOnFirst() {
        disk.Hold();
        writer.Write("first", "0", Record("first"));
        disk.WaitUntilStarted();
    }

    HeldDisk disk;
    std::shared_ptr<MainThreadQueue> main = std::make_shared<MainThreadQueue>();
    FileWriter writer{main, disk.Function()};
    std::vector<Outcome> outcomes;
};

// Newer bytes replace waiting ones in place: each file keeps its place in the order, only its
// newest bytes reach the disk, and the replaced write reports nothing.
TEST_F(FileWriterTest, WaitingBytesAreReplacedByNewerOnesAndFilesKeepTheirOrder) {
    HoldOnFirst();
    writer.Write("a", "1", Record("a1"));
    writer.Write("b", "1", Record("b1"));
    writer.Write("a", "2", Record("a2"));
    writer.Write("first", "1", Record("first1"));  // the one under way is not replaced
    writer.Write("c", "1", Record("c1"));
    EXPECT_EQ(writer.Backlog(), 5u);
    EXPECT_TRUE(writer.Pending("a"));
    disk.Release();
    writer.Flush();

    EXPECT_EQ(disk.Written(), (std::vector<std::string>{"first=0", "a=2", "b=1", "first=1", "c=1"}));
    EXPECT_EQ(disk.Batches(), (std::vector<size_t>{1, 4})) << "what waited behind the first write goes in one batch";
    EXPECT_EQ(writer.Backlog(), 0u);
    EXPECT_FALSE(writer.Pending("a"));
    EXPECT_TRUE(outcomes.empty()) << "outcomes wait for the main thread";
    main->Drain();
    std::vector<std::string> told;
    for (const auto& o : outcomes) told.push_back(o.name);
    EXPECT_EQ(told, (std::vector<std::string>{"first", "a2", "b1", "first1", "c1"}));
}

TEST_F(FileWriterTest, AFailureReachesTheMainThreadWithItsReason) {
    writer.Write("bad", "x", Record("bad"));
    writer.Write("good", "y", Record("good"));
    writer.Flush();
    main->Drain();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].why, "disk full");
    EXPECT_TRUE(outcomes[1].ok);
}

// Bytes handed over as a maker are made on the writer thread, and only the newest of a file:
// those it replaced are never made. A maker that throws fails its write with the reason.
TEST_F(FileWriterTest, MadeBytesAreMadeOnTheWriterThreadOnlyWhenWritten) {
    std::vector<std::string> made;  // read after Flush: the writer is idle then
    std::thread::id madeOn;
    auto maker = [&](std::string bytes) -> FileWriter::Make {
        return [&, bytes] {
            made.push_back(bytes);
            madeOn = std::this_thread::get_id();
            return bytes;
        };
    };
    HoldOnFirst();
    writer.Write("a", maker("1"), Record("a1"));
    writer.Write("a", maker("2"), Record("a2"));
    writer.Write("b", FileWriter::Make([]() -> std::string { throw std::runtime_error("no key"); }), Record("b"));
    EXPECT_FALSE(writer.WriteUnlessPending("a", maker("old")));
    disk.Release();
    writer.Flush();
    main->Drain();

    EXPECT_EQ(made, std::vector<std::string>{"2"});
    EXPECT_NE(madeOn, std::this_thread::get_id());
    EXPECT_EQ(disk.Written(), (std::vector<std::string>{"first=0", "a=2"}));
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[1].ok);
    EXPECT_EQ(outcomes[2].name, "b");
    EXPECT_FALSE(outcomes[2].ok);
    EXPECT_EQ(outcomes[2].why, "no key");
}

// A retry of old bytes must never overwrite newer ones on their way; a file about to be removed
// loses its waiting bytes.
TEST_F(FileWriterTest, RetriesYieldToNewerBytesAndDiscardDropsWaitingOnes) {
    HoldOnFirst();
    EXPECT_FALSE(writer.WriteUnlessPending("first", "old"));
    writer.Write("a", "new");
    EXPECT_FALSE(writer.WriteUnlessPending("a", "old"));
    EXPECT_TRUE(writer.WriteUnlessPending("b", "retry"));
    writer.Write("gone", "1");
    writer.Discard("gone");
    writer.Discard("b");
    disk.Release();
    writer.Flush();
    EXPECT_EQ(disk.Written(), (std::vector<std::string>{"first=0", "a=new"}));
}

TEST_F(FileWriterTest, StoppingWritesEverythingStillWaiting) {
    auto held = std::make_unique<FileWriter>(main, disk.Function());
    disk.Hold();
    held->Write("first", "0");
    disk.WaitUntilStarted();
    held->Write("a", "1");
    held->Write("b", "1");
    std::thread release([&] { disk.Release(); });
    held.reset();
    release.join();
    EXPECT_EQ(disk.Written(), (std::vector<std::string>{"first=0", "a=1", "b=1"}));
}

// Through the world: the preferences go to the writer, and a shutdown leaves them on disk.
TEST(FileWriterWorld, ShutdownLeavesEveryHandedOverFileOnDisk) {
    HeadlessRunner run;
    for (int i = 0; i < 50; ++i) Prefs::SetInt("count", i);
    run.GetWorld().Shutdown();
    auto text = Files::ReadAllText(run.DataDir() / "prefs.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"count":{"int":49}})");
    EXPECT_EQ(run.GetWorld().Writer().Backlog(), 0u);
}

}  // namespace
