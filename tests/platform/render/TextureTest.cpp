#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/render/Art.h"
#include "platform/render/Painter.h"
#include "platform/render/Texture.h"

using namespace render;

namespace {

constexpr Color32 kRed{255, 0, 0, 255};

// A texture whose paint counts its runs and fills it red.
std::shared_ptr<Texture> Counted(std::atomic<int>& runs, int side = 8) {
    return std::make_shared<Texture>(side, side, "Counted", [&runs](Texture& t) {
        ++runs;
        for (Color32& p : t.EditPixels()) p = kRed;  // the paint edits its own texture freely
        t.SetPixel(0, 0, Color32{0, 0, 255, 255});
    });
}

// Every way of reading or editing pixels paints first, once; nothing paints before.
TEST(LazyTexture, PaintsOnceOnTheFirstUseOfItsPixels) {
    using Use = void (*)(Texture&);
    const Use uses[] = {
        [](Texture& t) { EXPECT_EQ(t.GetPixel(1, 1), kRed); },
        [](Texture& t) { EXPECT_EQ(t.Pixels()[9], kRed); },
        [](Texture& t) { EXPECT_TRUE(t.HasPixels()); },
        [](Texture& t) { EXPECT_GT(t.Version(), 1u); },  // a renderer that asks uploads the painted pixels
        [](Texture& t) { t.SetPixel(2, 2, Color32{}); },
    };
    for (Use use : uses) {
        std::atomic<int> runs = 0;
        auto texture = Counted(runs);
        EXPECT_FALSE(texture->Painted());
        EXPECT_EQ(runs, 0);
        use(*texture);
        EXPECT_TRUE(texture->Painted());
        EXPECT_EQ(texture->GetPixel(0, 0), (Color32{0, 0, 255, 255}));
        EXPECT_EQ(texture->GetPixel(3, 3), kRed);
        EXPECT_EQ(runs, 1);
    }
}

// A picture drawn while the worker paints it is painted once, and every reader sees it whole.
TEST(LazyTexture, ReadersOnManyThreadsAndTheWorkerShareOnePaint) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> runs = 0;
        auto texture = Counted(runs, 64);
        PaintAhead({texture});
        std::vector<std::thread> readers;
        std::atomic<int> wrong = 0;
        for (int i = 0; i < 4; ++i)
            readers.emplace_back([&] {
                if (texture->GetPixel(63, 63) != kRed || texture->GetPixel(0, 0) != Color32{0, 0, 255, 255}) ++wrong;
            });
        for (auto& reader : readers) reader.join();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(LazyTexture, PaintAheadPaintsWithNoReaderInOrderAndSkipsWhatIsPainted) {
    std::atomic<int> a = 0, b = 0;
    auto first = Counted(a), second = Counted(b);
    first->PaintNow();
    PaintAhead({first, nullptr, second});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!second->Painted() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(second->Painted());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

// The art is made at once and painted when first read (a run that never draws it never pays for
// it), and what is read is the picture itself: the ring's blue quarter, the clear hole.
TEST(LazyTexture, ArtIsPaintedWhenItsPixelsAreRead) {
    auto ring = Art::ColorRing();
    EXPECT_EQ(ring->texture->Width(), 256);
    EXPECT_EQ(ring->texture->GetPixel(205, 50), Color32::From(Palette::Blue));  // 110 px out, 45 degrees up right
    EXPECT_EQ(ring->texture->GetPixel(128, 128).a, 0);
    EXPECT_TRUE(ring->texture->Painted());
}

}  // namespace
