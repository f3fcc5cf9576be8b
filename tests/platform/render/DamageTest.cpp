/*
 * Checks that an off-screen Backend that draws only where something changed gives the same pixels
 * as one that draws whole frames. The scene is put into a new DrawList each frame, passed through
 * BeginFrame and Submit, and read back with ReadPixels. The first test runs a tracked and an
 * untracked backend side by side and also counts their rows; the second repeats one scene under
 * several thread counts of the shared BandPool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Backend.h"
#include "platform/render/BandPool.h"

using namespace render;

namespace {

// `turn` is in radians, about the corner at x, y. With `copy` set, only the place, cut to whole
// pixels, and the clip count; size, turn and colour are not used.
struct Shape {
    float x, y, w, h, turn;
    Color32 color;
    bool textured, copy;
    std::optional<ClipRect> clip;
};

void AddShape(DrawList& list, const Shape& s, const Texture& picture) {
    if (s.clip) list.PushClip(*s.clip);
    if (s.copy) {
        list.AddCopy(&picture, static_cast<int>(s.x), static_cast<int>(s.y));
    } else {
        const float c = std::cos(s.turn), n = std::sin(s.turn);
        auto corner = [&](float dx, float dy, float u, float v) {
            return Vertex{s.x + dx * c - dy * n, s.y + dx * n + dy * c, s.color, u, v};
        };
        list.AddQuad(s.textured ? &picture : nullptr, corner(0, 0, 0, 0), corner(s.w, 0, 1, 0), corner(s.w, s.h, 1, 1),
                     corner(0, s.h, 0, 1));
    }
    if (s.clip) list.PopClip();
}

// Frames that move, recolour, drop, add and reorder a few shapes, edit a picture in place,
// change a clip and the background, and keep still: drawn only where the list changed, each
// equals the frame drawn whole, pixel for pixel, while far fewer rows are drawn.
TEST(DamagedFrames, EachEqualsTheFrameDrawnWhole) {
    Texture picture(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.SetPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 90, static_cast<uint8_t>((x + y) % 7 ? 255 : 90)});
    uint32_t seed = 777;
    auto next = [&](int range) {
        // The fixed seed gives the same scenes on each run. Results are multiples of 1/16 from 0
        // up to but not including `range`, which must be above 0: next(4) ends at 3.9375, so
        // next(4) > 3 holds for 15 of its 64 values.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % static_cast<uint32_t>(range * 16)) / 16.f;
    };
    auto shape = [&] {
        Shape s{next(560) - 10, next(980) - 10, 8 + next(120), 4 + next(90), next(4) > 3 ? next(6) : 0.f,
                Color32{static_cast<uint8_t>(next(255)), static_cast<uint8_t>(next(255)), static_cast<uint8_t>(next(255)),
                        static_cast<uint8_t>(next(3) > 1 ? 255 : next(255))},
                next(3) > 1.5f, next(20) > 19, std::nullopt};
        if (next(6) > 5) s.clip = ClipRect{static_cast<int>(next(400)), static_cast<int>(next(800)), 120, 100};
        return s;
    };
    // The first two overlap, opaque, and change places now and then.
    std::vector<Shape> shapes{{100, 200, 150, 120, 0, {200, 30, 30, 255}, false, false, std::nullopt},
                              {160, 250, 150, 120, 0, {30, 200, 30, 255}, true, false, std::nullopt}};
    for (int i = 0; i < 50; ++i) shapes.push_back(shape());

    auto tracked = Backend::Offscreen(540, 960);
    auto whole = Backend::Offscreen(540, 960);
    whole->SetDamageTracking(false);
    long long rowsTracked = 0, rowsWhole = 0;
    engine::Color background(0.1f, 0.2f, 0.3f, 1);
    for (int frame = 0; frame < 80; ++frame) {
        // Frame 50 repeats the list of frame 49; the check that no rows are drawn starts at 51.
        const bool still = frame >= 50 && frame < 54;
        if (frame == 55) {
            // The two overlap at x 160 to 250, y 250 to 320, so the picture changes although the
            // list holds the same quads.
            std::swap(shapes[0], shapes[1]);  // the only change
        } else if (!still) {
            const size_t n = shapes.size();
            shapes[2 + static_cast<size_t>(frame) % (n - 2)].y += 1.25f;
            {
                Color32& c = shapes[2 + static_cast<size_t>(frame * 7) % (n - 2)].color;
                c.g = static_cast<uint8_t>(c.g + 40);
            }
            if (frame % 6 == 1) shapes.erase(shapes.begin() + 2 + static_cast<long>(next(static_cast<int>(n) - 2)));
            // On frame 7 an erase has just left n - 1 shapes. The offset stays below n - 3, so the
            // position is at most n - 2 and still valid.
            if (frame % 5 == 2) shapes.insert(shapes.begin() + 2 + static_cast<long>(next(static_cast<int>(n) - 3)), shape());
            if (frame % 4 == 3) std::swap(shapes[0], shapes[1]);
            if (frame % 4 == 1) std::swap(shapes[2 + static_cast<size_t>(frame) % (n - 3)], shapes[3 + static_cast<size_t>(frame) % (n - 3)]);
            // Changes texels behind an unchanged pointer, so comparing the quads alone would miss
            // it.
            if (frame % 9 == 4) picture.SetPixel(frame % 64, frame % 48, {255, 0, static_cast<uint8_t>(frame), 255});
            if (frame % 10 == 5) {
                for (Shape& s : shapes)
                    if (s.clip) s.clip->x += 3;
            }
            if (frame == 30) background = engine::Color(0.5f, 0.1f, 0.1f, 1);
        }
        DrawList list;
        for (const Shape& s : shapes) AddShape(list, s, picture);
        for (Backend* backend : {tracked.get(), whole.get()}) {
            backend->BeginFrame(background);
            backend->Submit(list);
        }
        ASSERT_TRUE(tracked->ReadPixels().pixels == whole->ReadPixels().pixels) << "frame " << frame;
        if (frame > 50 && still) {
            EXPECT_EQ(tracked->RowsDrawn(), 0) << "frame " << frame;
        }
        EXPECT_EQ(whole->RowsDrawn(), 960);
        rowsTracked += tracked->RowsDrawn();
        rowsWhole += whole->RowsDrawn();
    }
    // The whole frames come to 80 * 960 = 76800 rows, so the tracked ones must stay under 38400,
    // with the first frame and the new background at frame 30 included.
    EXPECT_LT(rowsTracked * 2, rowsWhole);
}

// The pool's number of threads does not change a frame drawn only where it changed.
TEST(DamagedFrames, BandsCutByWorkDrawTheSamePicture) {
    Texture picture(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) picture.SetPixel(x, y, {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 200, 255});
    auto frames = [&](int threads) {
        BandPool::SetSharedThreads(threads);
        auto backend = Backend::Offscreen(300, 700);
        std::vector<std::vector<Color32>> pictures;
        for (int frame = 0; frame < 6; ++frame) {
            DrawList list;
            // One quad in three slides down by 2.5 a frame while the others stand still, so after
            // the first frame only part of the list changes.
            for (int i = 0; i < 30; ++i) {
                const float x = static_cast<float>(i * 9 % 280), y = static_cast<float>(i * 23 % 680) + (i % 3 == 0 ? frame * 2.5f : 0.f);
                const Color32 c{static_cast<uint8_t>(i * 8), 90, static_cast<uint8_t>(255 - i * 8), static_cast<uint8_t>(i % 2 ? 255 : 140)};
                list.AddQuad(i % 2 ? &picture : nullptr, {x, y, c, 0, 0}, {x + 60, y + 5, c, 1, 0}, {x + 55, y + 70, c, 1, 1},
                             {x - 3, y + 66, c, 0, 1});
            }
            backend->BeginFrame(engine::Color(0, 0, 0, 1));
            backend->Submit(list);
            pictures.push_back(backend->ReadPixels().pixels);
        }
        return pictures;
    };
    const auto one = frames(1);
    for (int threads : {2, 4, 7}) EXPECT_TRUE(frames(threads) == one) << threads << " threads";
    // The thread count is shared, so without this the last value, 7, would carry over to tests
    // that run later in the same process.
    BandPool::SetSharedThreads(0);
}

}  // namespace
