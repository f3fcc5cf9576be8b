/*
 * Stores small assets through a real data directory and checks what reaches the disk and what
 * comes back. A test asset is created by name, changed and saved, then the runner is restarted and
 * the asset created again, so the second Create has to read the file. The fixture works out the
 * expected file name by encrypting the asset name with the store's password. The later tests
 * damage, truncate or interrupt a file, pin the byte layout of the writer, and drive the older
 * asset form, whose paths and actions come from its caller.
 */
#include <gtest/gtest.h>

#include "FileHelpers.h"
#include "persistence/DeprecatedStoredAsset.h"
#include "persistence/StoredAsset.h"
#include "persistence/TextEncryption.h"
#include "platform/engine/HeadlessRunner.h"

namespace {

using Norra::Toolbox::BinaryReader;
using Norra::Toolbox::BinaryWriter;
using Norra::Toolbox::StoredAsset;
using Norra::Toolbox::TextEncryption;
using persistence_test::FileNames;
using persistence_test::ReadFile;
using persistence_test::WriteFile;

class PlayerStats : public StoredAsset {
public:
    int coins = 10;
    std::string title = "rookie";
    bool failWrite = false;

    void SetCoins(int value) {
        // The field changes before the save, so when Write throws, memory holds the new number
        // while the file still holds the old one.
        coins = value;
        Save();
    }

protected:
    void Write(BinaryWriter& writer) override {
        // The cast fixes the width at four bytes. Read must take the fields back in this order and
        // with these types, as nothing here tags them.
        writer.Write(static_cast<std::int32_t>(coins));
        // Throwing after the first field makes the save fail halfway, with output already written,
        // which is a harder case than failing before it begins.
        if (failWrite) throw std::runtime_error("cannot write the fields");
        writer.Write(title);
    }
    void Read(BinaryReader& reader) override {
        coins = reader.Read<std::int32_t>();
        title = reader.ReadString();
    }
};

class StoredAssetTest : public ::testing::Test {
protected:
    engine::HeadlessRunner run;
    std::filesystem::path FileOf(const std::string& name) const {
        // This lookup works because encrypting the same name with the same password gives the same
        // text each time.
        return run.DataDir() / TextEncryption::Encrypt(name, StoredAsset::Password());
    }
};

TEST_F(StoredAssetTest, SavesUnderTheScrambledNameAndLoadsAfterARestart) {
    auto* stats = engine::Assets::Create<PlayerStats>("PlayerStats");
    EXPECT_EQ(stats->coins, 10);
    EXPECT_TRUE(FileNames(run.DataDir()).empty());

    stats->title = "climber";
    stats->SetCoins(250);
    // Comparing the full listing also proves that no temporary file stays beside the stored one.
    EXPECT_EQ(FileNames(run.DataDir()), (std::vector<std::string>{FileOf("PlayerStats").filename().string()}));

    auto* other = engine::Assets::Create<PlayerStats>("OtherStats");
    other->SetCoins(1);
    EXPECT_NE(FileOf("OtherStats"), FileOf("PlayerStats"));
    EXPECT_EQ(FileNames(run.DataDir()).size(), 2u);

    run.Restart();
    // The pointer is taken afresh from Create after the restart; the defaults 10 and "rookie"
    // would show here if the file had not been read.
    stats = engine::Assets::Create<PlayerStats>("PlayerStats");
    EXPECT_EQ(stats->coins, 250);
    EXPECT_EQ(stats->title, "climber");
    EXPECT_EQ(FileNames(run.DataDir()).size(), 2u);
}

TEST_F(StoredAssetTest, ADamagedFileIsTakenAwayWithTheWarningAndTheValuesStay) {
    engine::Assets::Create<PlayerStats>("PlayerStats")->SetCoins(99);
    std::string bytes = ReadFile(FileOf("PlayerStats"));
    // Flips one bit in the stored bytes, leaving the length as it was, so the damage has to be
    // noticed from the content.
    bytes[40] ^= 0x20;
    WriteFile(FileOf("PlayerStats"), bytes);
    run.Restart();

    auto* stats = engine::Assets::Create<PlayerStats>("PlayerStats");
    EXPECT_EQ(stats->coins, 10);
    EXPECT_FALSE(std::filesystem::exists(FileOf("PlayerStats")));
    EXPECT_TRUE(run.Logs().Contains("An error occured while decrypting the saved file for: PlayerStats. File is deleted.\nError: "))
        << run.Logs().Joined();
    std::vector<std::string> names = FileNames(run.DataDir());
    ASSERT_EQ(names.size(), 1u);
    // The damaged file moves to a name with a ".damaged-" suffix, and its bytes are kept
    // unchanged, including the flipped bit.
    EXPECT_TRUE(names[0].starts_with(FileOf("PlayerStats").filename().string() + ".damaged-")) << names[0];
    EXPECT_EQ(ReadFile(run.DataDir() / names[0]), bytes);
}

TEST_F(StoredAssetTest, AFailedWriteLeavesTheStoredFileAsItWas) {
    auto* stats = engine::Assets::Create<PlayerStats>("PlayerStats");
    stats->SetCoins(5);
    std::string before = ReadFile(FileOf("PlayerStats"));
    stats->failWrite = true;
    EXPECT_THROW(stats->SetCoins(6), std::runtime_error);
    EXPECT_EQ(ReadFile(FileOf("PlayerStats")), before);
    EXPECT_EQ(FileNames(run.DataDir()).size(), 1u);
}

TEST_F(StoredAssetTest, AFileWithTooFewFieldsFailsTheReadAndLeavesNoClearText) {
    auto* stats = engine::Assets::Create<PlayerStats>("PlayerStats");
    Norra::Toolbox::StoredFile::Save(FileOf("PlayerStats").string(), (run.DataDir() / "scratch").string(),
                                     [](BinaryWriter& w) { w.Write(std::int32_t{3}); });
    stats->RemoveStoredFile();
    EXPECT_TRUE(FileNames(run.DataDir()).empty());

    // The file decrypts well but holds a lone integer: Read gets coins = 3 and then runs out of
    // data at the title. The first half of the test showed that such a file can be removed without
    // being read.
    Norra::Toolbox::StoredFile::Save(FileOf("PlayerStats").string(), (run.DataDir() / "scratch").string(),
                                     [](BinaryWriter& w) { w.Write(std::int32_t{3}); });
    run.Restart();
    engine::Assets::Create<PlayerStats>("PlayerStats");
    EXPECT_TRUE(run.Logs().Contains("Unable to read beyond the end of the stream.")) << run.Logs().Joined();
    EXPECT_EQ(FileNames(run.DataDir()).size(), 1u);
}

TEST_F(StoredAssetTest, TheBinaryFieldsHaveTheirStandardLayout) {
    std::filesystem::path file = run.DataDir() / "fields";
    BinaryWriter writer(file);
    writer.Write(std::int32_t{-2});
    writer.Write(true);
    writer.Write(1.5f);
    writer.Write(std::string(200, 'x'));
    writer.Write("\u00e9");
    writer.Close();
    std::string bytes = ReadFile(file);
    // Numbers are little-endian: -2 is FE FF FF FF and 1.5f (0x3FC00000) is 00 00 C0 3F. The
    // length 200 takes two bytes of seven bits each, low part first: 200 = 72 + 128, giving 0x48 |
    // 0x80 = C8, then 01. The explicit 11 keeps the zero bytes inside the literal.
    EXPECT_EQ(bytes.substr(0, 11), std::string("\xFE\xFF\xFF\xFF\x01\x00\x00\xC0\x3F\xC8\x01", 11));
    // The text starts at 11 + 200 = 211. Its length prefix counts UTF-8 bytes, so one accented
    // letter has length 2.
    EXPECT_EQ(bytes.substr(211), "\x02\u00e9");

    BinaryReader reader(file);
    EXPECT_EQ(reader.Read<std::int32_t>(), -2);
    EXPECT_TRUE(reader.Read<bool>());
    EXPECT_EQ(reader.Read<float>(), 1.5f);
    EXPECT_EQ(reader.ReadString(), std::string(200, 'x'));
    EXPECT_EQ(reader.ReadString(), "\u00e9");
    EXPECT_THROW(reader.Read<std::int64_t>(), Norra::Toolbox::EndOfStreamError);
}

class LegacyScores : public Norra::Toolbox::DeprecatedStoredAsset {
public:
    void SetPaths(const std::filesystem::path& dir) {
        FilePath = (dir / "scores").string();
        TempFilePath = (dir / "scores.tmp").string();
    }
};

TEST_F(StoredAssetTest, TheDeprecatedFormTakesItsPathsAndActionsFromTheCaller) {
    auto* scores = engine::Assets::Create<LegacyScores>("LegacyScores");
    scores->Save([](BinaryWriter& w) { w.Write(std::int64_t{77}); });
    EXPECT_TRUE(FileNames(run.DataDir()).empty());  // no paths yet

    scores->SetPaths(run.DataDir());
    scores->Save([](BinaryWriter& w) { w.Write(std::int64_t{77}); });
    EXPECT_EQ(FileNames(run.DataDir()), (std::vector<std::string>{"scores"}));
    std::int64_t read = 0;
    scores->Load([&](BinaryReader& r) { read = r.Read<std::int64_t>(); });
    EXPECT_EQ(read, 77);
    // Empty actions are accepted by both calls, and the stored file is still there afterwards with
    // its full size.
    scores->Load({});
    scores->Save({});
    EXPECT_EQ(std::filesystem::file_size(run.DataDir() / "scores"), 96u);
    scores->RemoveStoredFile();
    EXPECT_TRUE(FileNames(run.DataDir()).empty());
}

}  // namespace
