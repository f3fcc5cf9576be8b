/*
 * Runs the file, settings and log helpers for real and checks what they leave behind. The cases
 * that need a disk start a HeadlessRunner, put files into its DataDir(), call Files or Config,
 * then compare results, error texts and folder listings. Config and Log hold state shared by the
 * whole process, so the tests that change it set it again before they end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

// Sorted because directory_iterator gives entries in no fixed order; an exact comparison of the
// list then also catches a leftover temporary file.
std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Opening the data folder clears what interrupted saves left, and nothing else.
TEST(Files, OpeningTheDataFolderRemovesStaleTemporaryFilesOfOurOwnNaming) {
    HeadlessRunner run;
    auto dir = run.DataDir() / "data";
    std::filesystem::create_directories(dir);
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // The first two names have the full form, a leading dot and ".tmp-" with six characters after
    // it, and are removed. The others each miss a part: "notes" has no dot, "abc" is three
    // characters, "abcdefg" is seven, and the last has no suffix.
    for (const char* name : {".scoredataso.zub.tmp-a1B2c3", ".prefs.json.tmp-XyZ789", "notes.tmp-abcdef",
                             ".x.tmp-abc", ".x.tmp-abcdefg", "scoredataso.zub"}) {
        std::ofstream(dir / name) << "partial";
        // Set after the temporary stream has closed, since writing the text would make the file
        // new again.
        std::filesystem::last_write_time(dir / name, old);
    }
    // Right name but fresh, so it may belong to a save still under way and has to stay.
    std::ofstream(dir / ".skindataso.zub.tmp-Q1w2E3") << "being written";
    // Name and age both match here; only being a folder keeps it.
    std::filesystem::create_directory(dir / ".folder.tmp-abcdef");
    std::filesystem::last_write_time(dir / ".folder.tmp-abcdef", old);

    ASSERT_TRUE(Files::EnsureWritableDirectory(dir));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{".folder.tmp-abcdef", ".skindataso.zub.tmp-Q1w2E3", ".x.tmp-abc",
                                                    ".x.tmp-abcdefg", "notes.tmp-abcdef", "scoredataso.zub"}));
}

TEST(Files, ReadsSayWhyTheyFailed) {
    HeadlessRunner run;
    std::ofstream(run.DataDir() / "ten") << "0123456789";
    std::filesystem::create_directory(run.DataDir() / "folder");
    // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9. An empty reason
    // stands for success, where the error string must stay empty too.
    const std::tuple<std::string, std::uintmax_t, const char*> cases[] = {
        {"ten", 10, ""},
        {"ten", 9, "it is longer than 9 bytes"},
        {"folder", 100, "it is a folder"},
        {"missing", 100, "No such file or directory"},
    };
    for (const auto& [name, limit, why] : cases) {
        std::string error;
        auto text = Files::ReadAllText(run.DataDir() / name, &error, limit);
        EXPECT_EQ(text.has_value(), std::string(why).empty()) << name;
        EXPECT_EQ(error, why) << name;
    }
}

// A batch replaces each file whole, over two folders; a file that cannot be written keeps its
// old text and leaves no temporary file, and the others are written all the same.
TEST(Files, ABatchReplacesEachFileOrLeavesItAsItWas) {
    HeadlessRunner run;
    const auto dir = run.DataDir();
    std::filesystem::create_directory(dir / "sub");
    std::ofstream(dir / "a") << "old a";
    std::filesystem::create_hard_link(dir / "a", dir / "sub" / "a-link");  // the old text stays whole under it
    std::filesystem::create_directory(dir / "taken");  // a folder in a file's place: the rename fails
    std::filesystem::create_directory(dir / "taken" / "inside");
    // "gone" does not exist and is not created for the write, so that entry fails. Empty content
    // is a valid write: "e" must exist and read back as "", not as a failed read.
    Files::AtomicWrite files[] = {
        {dir / "a", "new a"}, {dir / "gone" / "b", "b"}, {dir / "taken", "c"}, {dir / "sub" / "d", "d"}, {dir / "e", ""}};
    Files::WriteAllTextAtomic(files);
    const bool ok[] = {true, false, false, true, true};
    for (size_t i = 0; i < std::size(files); ++i) {
        EXPECT_EQ(files[i].ok, ok[i]) << files[i].path;
        EXPECT_EQ(files[i].error.empty(), ok[i]) << files[i].path << ": " << files[i].error;
    }
    EXPECT_EQ(files[1].error, "No such file or directory");
    EXPECT_EQ(Files::ReadAllText(dir / "a"), "new a");
    EXPECT_EQ(Files::ReadAllText(dir / "sub" / "d"), "d");
    EXPECT_EQ(Files::ReadAllText(dir / "e"), "");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a", "e", "sub", "taken"}));
    EXPECT_EQ(Names(dir / "sub"), (std::vector<std::string>{"a-link", "d"}));
    // Both names shared one file at first. Writing into "a" in place would have changed this text
    // as well; replacing "a" by a rename leaves it alone.
    EXPECT_EQ(Files::ReadAllText(dir / "sub" / "a-link"), "old a");
}

TEST(Config, DeepOrMistypedSettingsAreRefusedNotFollowed) {
    HeadlessRunner run;
    auto file = run.DataDir() / "deep.json";
    // The brackets balance, so this is well-formed JSON and only its depth can get it refused.
    std::ofstream(file) << R"({"save":)" << std::string(50000, '[') << std::string(50000, ']') << "}";
    Config::Set(Config::Json{{"n", 1e300}, {"f", 2.5}, {"b", 1}, {"i", 7}});
    EXPECT_FALSE(Config::Load(file));
    EXPECT_TRUE(run.Logs().Contains("nested deeper than 256 levels")) << run.Logs().Joined();
    // A value that does not fit the asked type gives the fallback instead of a conversion: 2.5 is
    // not cut to 2, 1e300 fits neither int nor float, and 1 is not taken as true. That "i" still
    // reads 7 shows the refused load left the earlier settings in place.
    EXPECT_EQ(Config::Get<int>("/n", -1), -1);
    EXPECT_EQ(Config::Get<int>("/f", -1), -1);
    EXPECT_EQ(Config::Get<float>("/n", -1), -1);
    EXPECT_EQ(Config::Get<bool>("/b", false), false);
    EXPECT_EQ(Config::Get<int>("/i", -1), 7);
    EXPECT_EQ(Config::Get<double>("/f", -1), 2.5);
    Config::Load(Config::DefaultProfilePath());
}

TEST(Log, AlwaysLinesPassTheSwitch) {
    std::vector<std::string> seen;
    // The sink holds a reference to seen, so it must be removed before the test returns.
    int id = Log::AddSink([&](const LogLine& line) { seen.push_back(line.text); });
    Log::SetEnabled(false);
    Log::Warning("quiet");
    Log::Always(LogLevel::Warning, "told");
    Log::SetEnabled(true);
    Log::RemoveSink(id);
    EXPECT_EQ(seen, (std::vector<std::string>{"told"}));
}

}  // namespace
