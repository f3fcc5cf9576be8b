/*
 * Runs records based on SavedRecordSO in a headless engine and checks that they land in the same
 * encrypted files as the other saved objects. InstallKitSaveFiles has to come before Init, which
 * reads the file or writes the defaults. The file name is derived from the object's name, so a
 * second object with the same short name stands in for the next start.
 */
#include <gtest/gtest.h>

#include "FileHelpers.h"
#include "persistence/Cryptography.h"
#include "persistence/KitSaveFiles.h"
#include "persistence/SavedObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "toolbox/saving/SavedRecordSO.h"

namespace {

using Norra::Toolbox::Cryptography;
using Norra::Toolbox::SavedObjectFile;
using persistence_test::FileNames;
using persistence_test::ReadFile;
using persistence_test::WriteFile;

struct Tally {
    // Differs from both zero and the saved 8, so a count of 3 shows that the defaults were
    // applied.
    int count = 3;
    CHROMA_RECORD(Tally, count)
};

class TallySO : public Norra::Toolbox::SavedRecordSO<Tally> {
public:
    int Count() const { return SavedData().count; }
    void SetCount(int count) {
        SavedData().count = count;
        SaveManual();
    }
};

const std::string kPassword = SavedObjectFile::CipherPassword("e80f6dfa45ce255c0532e00edf287e8c");

// The kit's saved objects get the same files as every other one: encrypted, read back at the next
// start, and kept aside when damaged.
TEST(KitSaveFiles, KitRecordsLiveInTheSaveFiles) {
    engine::HeadlessRunner run;
    Norra::Toolbox::InstallKitSaveFiles();
    const auto file = run.DataDir() / "tally.zub";
    auto* tally = engine::Assets::Create<TallySO>("TallyObjectSO");
    tally->Init();
    EXPECT_EQ(Cryptography::Decrypt(ReadFile(file), kPassword), R"({"count":3})");
    tally->SetCount(8);
    EXPECT_EQ(Cryptography::Decrypt(ReadFile(file), kPassword), R"({"count":8})");

    auto* later = engine::Assets::Create<TallySO>("Tally");  // the same file name
    later->Init();
    EXPECT_EQ(later->Count(), 8);

    // The first text is not Base64; the second decrypts, but its count is not a number. Both must
    // end with the defaults.
    for (const std::string& damaged : {std::string("abc"), Cryptography::Encrypt(R"({"count":"x"})", kPassword)}) {
        WriteFile(file, damaged);
        // Init reads the file again although the object is already live.
        later->Init();
        EXPECT_EQ(later->Count(), 3);
        bool keptAside = false;
        // The suffix is not known here and an earlier pass may have left its own file, so both
        // name and content are compared.
        for (const std::string& name : FileNames(run.DataDir()))
            keptAside = keptAside || (name.starts_with("tally.zub.unreadable-") && ReadFile(run.DataDir() / name) == damaged);
        EXPECT_TRUE(keptAside);
        EXPECT_EQ(Cryptography::Decrypt(ReadFile(file), kPassword), R"({"count":3})");
    }
    later->Reset();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(later->IsLive());
}

}  // namespace
