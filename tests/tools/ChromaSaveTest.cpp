/*
 * Runs the chroma-save program against the game's own save and encryption classes, to show that
 * each side reads what the other writes. The fixture gives a test a headless runner, whose data
 * directory holds the save, and a temporary directory for other files. The game writes its saves
 * on another thread, so they are flushed before the program or a test reads them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "persistence/Cryptography.h"
#include "persistence/Encryption.h"
#include "persistence/SavedObject.h"
#include "persistence/StoredAsset.h"
#include "persistence/TestSavedObjectSO.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/World.h"

namespace {

using Norra::Toolbox::Cryptography;
using Norra::Toolbox::Encryption;
using Norra::Toolbox::SavedObjectFile;
using Norra::Toolbox::TestSavedObjectSO;

using Result = testsupport::ProgramResult;

// A missing file reads as an empty string, so a comparison with real content fails instead of
// throwing.
std::string Read(const std::filesystem::path& path) { return engine::Files::ReadAllText(path).value_or(""); }
// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, so the file is complete for the next reader.
void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ChromaSaveTest : public ::testing::Test {
protected:
    engine::HeadlessRunner run;
    testsupport::TempDir io;

    // Runs the tool with `input` on standard input.
    Result Tool(std::vector<std::string> args, const std::string& input = "") {
        engine::World::Current().FlushWrites();  // the game's saves are on disk before the tool reads them
        return testsupport::RunProgram("chroma-save", std::move(args), input, io.Path());
    }
    // The save's path, once the writer thread has put every save on disk.
    std::string SaveFile() const {
        engine::World::Current().FlushWrites();
        return (run.DataDir() / "testsaved.zub").string();
    }
};

TEST_F(ChromaSaveTest, DecryptsAFileThatTheGameWrote) {
    engine::Assets::Create<TestSavedObjectSO>("TestSavedObjectSO")->Init();
    run.GetWorld().FlushWrites();  // on disk before another program reads it
    Result r = Tool({"decrypt", SaveFile()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The output is compared as exact text: compact JSON, the keys in this order and one newline
    // at the end.
    EXPECT_EQ(r.out, "{\"id\":4,\"isTest\":true,\"list\":[\"asd\",\"qwe\"]}\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ChromaSaveTest, TheGameLoadsAFileThatItWrote) {
    // The save is made before the asset exists. Init then has to load it and not replace it with
    // the default values, whose id is 4.
    Result r = Tool({"encrypt", SaveFile()}, "{\n  \"id\": 17,\n  \"isTest\": false,\n  \"list\": [\"x\"]\n}\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string password = SavedObjectFile::CipherPassword("e80f6dfa45ce255c0532e00edf287e8c");
    // The input's spaces and line breaks are gone before encryption. The comparison is byte for
    // byte, so the program and the game must agree on both the compact text and the cipher.
    EXPECT_EQ(Read(SaveFile()), Cryptography::Encrypt(R"({"id":17,"isTest":false,"list":["x"]})", password));

    engine::Assets::Create<TestSavedObjectSO>("TestSavedObjectSO")->Init();
    engine::Assets::Get<TestSavedObjectSO>("TestSavedObjectSO")->GetValues();
    EXPECT_TRUE(run.Logs().Contains("The object (ID:17 has 1 elements. Test status: False)")) << run.Logs().Joined();
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 0);
}

TEST_F(ChromaSaveTest, PrintsTheFileNamesAssetsUse) {
    EXPECT_EQ(Tool({"file-name", "TestSavedObjectSO"}).out, "testsaved.zub\n");
    EXPECT_EQ(Tool({"file-name", "TestStoredAsset", "--stored"}).out, "4A3fw4qKi9H9Fv7FONJkVw\n");
}

// Each half crosses from one side to the other. A round trip inside the program alone would pass
// even if its format differed from the game's.
TEST_F(ChromaSaveTest, StoredFilesGoBothWays) {
    Write(io / "clear", "stored content");
    ASSERT_EQ(Tool({"stored-encrypt", (io / "clear").string(), (io / "stored").string()}).exitCode, 0);
    Encryption::DecryptFile(io / "stored", io / "back", Norra::Toolbox::StoredAsset::Password());
    EXPECT_EQ(Read(io / "back"), "stored content");

    Encryption::EncryptFile(io / "clear", io / "game", Norra::Toolbox::StoredAsset::Password());
    ASSERT_EQ(Tool({"stored-decrypt", (io / "game").string(), (io / "out").string()}).exitCode, 0);
    EXPECT_EQ(Read(io / "out"), "stored content");
}

TEST_F(ChromaSaveTest, WrongInputGetsOneLineAndExitCodeOne) {
    engine::Assets::Create<TestSavedObjectSO>("TestSavedObjectSO")->Init();
    run.GetWorld().FlushWrites();
    // Three characters are no complete base64 text, which comes in groups of four. The next file
    // has the right form but too little content.
    Write(io / "notbase64.zub", "abc");
    Write(io / "short.zub", "AAECAwQFBgcICQ==");
    Write(io / "other.json", R"({"save":{"key":"00000000000000000000000000000000","salt":"pk6wyo1fdz8ug3js","vector":"t5mq2vbx7hn0rc4e"}})");
    std::string damaged = Read(SaveFile());
    // Picks a character that surely differs and still belongs to base64, so the text decodes and
    // the failure has to come from the content.
    damaged[5] = damaged[5] == 'A' ? 'B' : 'A';
    Write(io / "damaged.zub", damaged);
    Write(io / "clear", "content");
    Encryption::EncryptFile(io / "clear", io / "stored", Norra::Toolbox::StoredAsset::Password());
    std::string storedBytes = Read(io / "stored");
    // Cuts off the last 16 bytes, so the file exists and opens but is incomplete.
    Write(io / "stored", storedBytes.substr(0, storedBytes.size() - 16));

    // The save itself stays intact, so the two cases with a configuration fail because of that
    // file. One of them puts the option before the command, which must be accepted as well.
    const std::vector<std::vector<std::string>> cases = {
        {"decrypt", (io / "missing.zub").string()},
        {"decrypt", (io / "notbase64.zub").string()},
        {"decrypt", (io / "short.zub").string()},
        {"decrypt", (io / "damaged.zub").string()},
        {"decrypt", SaveFile(), "--config", (io / "other.json").string()},
        {"--config", (io / "missing.json").string(), "decrypt", SaveFile()},
        {"encrypt", (io / "new.zub").string()},
        {"stored-decrypt", (io / "stored").string(), (io / "out").string()},
        {"stored-decrypt", (io / "missing").string(), (io / "out").string()},
        {"stored-encrypt", (io / "missing").string(), (io / "out").string()},
        {"unpack", SaveFile()},
        {"decrypt"},
    };
    for (const auto& args : cases) {
        // The text on standard input is what makes the encrypt case fail.
        Result r = Tool(args, "not json");
        EXPECT_EQ(r.exitCode, 1) << args[0] << " " << r.err;
        EXPECT_EQ(r.out, "") << args[0];
        // One newline means one line of message, and standard output stays empty so that a caller
        // cannot take an error for a result.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with("chroma-save: ")) << r.err;
    }
    // The three stored cases share this output path, so one check shows that none of them left a
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(io / "out"));
    EXPECT_FALSE(std::filesystem::exists(io / "new.zub"));
}

}  // namespace
