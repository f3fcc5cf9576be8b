/*
 * Exercises the file-backed queue of undelivered reports without a network. Reports go in by id,
 * failures raise their attempt count, and removal takes them out; a second outbox on the same path
 * stands for the next start of the app. The queue is bounded, so new reports push out the oldest,
 * and a file that fails its checks is set aside whole rather than read in part.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "rewards/ReportOutbox.h"

namespace {

using rewards::ReportOutbox;
using rewards::WaitingReport;

// Matches by the start of the name because files set aside carry a further ending after
// "damaged-".
int FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix)) ++count;
    return count;
}

}  // namespace

TEST(ReportOutbox, KeepsTheNewestUpToItsCapacityAcrossRestarts) {
    engine::HeadlessRunner run;
    testsupport::TempDir dir;
    const auto file = dir / "report-outbox.json";
    {
        // The inner block ends this outbox before the next one opens the file, so what is read
        // later came from disk.
        ReportOutbox outbox(file, 3);
        // With room for three, a, b and c fill the outbox. The second b takes no new place and
        // keeps its position, then d pushes out a, which leaves b, c, d.
        for (const char* id : {"a", "b", "c", "b", "d"}) outbox.Add({id, std::string("body-") + id, 1});
        // Raises the attempts of c from the 1 it was added with to 2, the value checked after
        // reloading.
        outbox.Failed("c");
        EXPECT_TRUE(run.Logs().Contains("Full (3 reports): the oldest, a, is dropped"));
    }
    ReportOutbox again(file, 3);
    ASSERT_EQ(again.Size(), 3u);
    EXPECT_EQ(again.Reports()[0].eventValidationId, "b");
    EXPECT_EQ(again.Reports()[1].attempts, 2);
    EXPECT_EQ(again.Reports()[2].body, "body-d");
    // Removal works in any order, and an id that is not there is ignored. Taking out the last
    // report also deletes the file.
    for (const char* id : {"c", "b", "d", "unknown"}) again.Remove(id);
    EXPECT_TRUE(again.Empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    // The wait doubles with each attempt, 2 seconds after one and 64 after six, and stays at 64
    // from there, so a large count such as 40 cannot overflow it.
    EXPECT_EQ(ReportOutbox::BackOffSeconds(1), 2);
    EXPECT_EQ(ReportOutbox::BackOffSeconds(6), 64);
    EXPECT_EQ(ReportOutbox::BackOffSeconds(40), 64);
}

TEST(ReportOutbox, AFileThatDoesNotReadIsKeptAsideAndTheOutboxStartsEmpty) {
    // Cut-off JSON, a body of the wrong type, an empty id, an empty body, a negative attempt
    // count, and a body one character over the limit. One bad entry is enough to reject the file.
    const std::string cases[] = {
        "{\"reports\":[",
        R"({"reports":[{"eventValidationId":"x","body":7,"attempts":0}]})",
        R"({"reports":[{"eventValidationId":"","body":"b","attempts":0}]})",
        R"({"reports":[{"eventValidationId":"x","body":"","attempts":0}]})",
        R"({"reports":[{"eventValidationId":"x","body":"b","attempts":-1}]})",
        R"({"reports":[{"eventValidationId":"x","body":")" + std::string(ReportOutbox::kLongestBody + 1, 'b') + R"(","attempts":0}]})",
    };
    for (const auto& text : cases) {
        // Log and folder are new for each case, so the message and the single file set aside
        // belong to this case.
        engine::HeadlessRunner run;
        testsupport::TempDir dir;
        const auto file = dir / "report-outbox.json";
        // Written before the outbox is built, because the constructor is what reads it.
        engine::Files::WriteAllTextAtomic(file, text);
        ReportOutbox outbox(file);
        EXPECT_TRUE(outbox.Empty()) << text.substr(0, 60);
        EXPECT_TRUE(run.Logs().Contains("it is kept aside")) << text.substr(0, 60);
        EXPECT_EQ(FilesStartingWith(dir.Path(), "report-outbox.json.damaged-"), 1) << text.substr(0, 60);
        // The original path is free again after the damaged file was moved, and a new outbox must
        // read back the report added here.
        outbox.Add({"new", "body", 0});
        EXPECT_EQ(ReportOutbox(file).Size(), 1u);
    }
}
