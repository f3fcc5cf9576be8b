/*
 * Follows one saved record through its life: Init fails without a save layer, then writes the
 * defaults, and each later Set saves at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/engine/HeadlessRunner.h"
#include "toolbox/saving/MemorySavedRecordFiles.h"
#include "toolbox/saving/SavedRecordSO.h"

namespace {

using namespace Norra::Toolbox;

struct Speed {
    float value = 1;
    CHROMA_RECORD(Speed, value)
};

class SpeedSO : public SavedRecordSO<Speed> {
public:
    float Value() const { return SavedData().value; }
    void Set(float v) {
        SavedData().value = v;
        SaveManual();
    }
};

TEST(SavedRecord, WritesItsDefaultsAndRefusesWhatHasNoJson) {
    engine::HeadlessRunner run;
    auto* speed = engine::Assets::Create<SpeedSO>("Speed");
    // An empty opener takes the save layer away, whatever was installed before. The failed Init
    // must leave the record not live, so reading it throws too.
    SetSavedRecordFileOpener({});
    EXPECT_THROW(speed->Init(), std::logic_error);  // no save layer: said, not guessed
    EXPECT_FALSE(speed->IsLive());
    EXPECT_THROW(speed->Value(), std::logic_error);

    auto& files = MemorySavedRecordFiles::Install();
    speed->Init();
    EXPECT_EQ(files.texts["Speed"], R"({"value":1.0})");
    // JSON has no number for NaN, so the write is refused and counted, and the next valid value
    // saves normally.
    speed->Set(std::nanf(""));  // the file keeps its last text
    EXPECT_EQ(files.texts["Speed"], R"({"value":1.0})");
    ASSERT_EQ(files.refused.size(), 1u);
    speed->Set(2.5f);
    EXPECT_EQ(files.texts["Speed"], R"({"value":2.5})");
}

}  // namespace
