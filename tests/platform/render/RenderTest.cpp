/*
 * Draws small scenes into an off-screen picture and compares the pixels read back with colours
 * worked out from the geometry. In the picture tests AddShape fills the scene, Frame steps the
 * world once and reads the back end, and At turns a world point into the pixel to sample. Other
 * tests cover the parts around that path: the letterbox, camera mapping, particles, the painter
 * switch and the bands that share out software drawing. The back end, painter switch, video driver
 * variable and shared thread count outlive a single call, so tests that change them put them back
 * for those that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "RenderFixture.h"
#include "TestSupport.h"
#include "platform/engine/Application.h"
#include "platform/engine/Screen.h"
#include "platform/render/Art.h"
#include "platform/render/BandPool.h"
#include "platform/render/Backend.h"
#include "platform/render/Image.h"
#include "platform/render/Painter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;
using namespace render;
using rendertest::Difference;

namespace {

using RenderFrame = rendertest::OffscreenWorld;

// The pointer returned is only borrowed, since the scene object holds the behaviour. It is there
// so the caller can go on to give the shape its geometry.
ShapeRenderer* AddShape(const char* name, Vector2 at, Color color, int order = 0) {
    auto* shape = SceneObject::Create(name)->AddBehaviour<ShapeRenderer>();
    shape->transform().SetPosition(at);
    shape->color = color;
    shape->sortingOrder = order;
    return shape;
}

// Target pixel of a world point with the fixture's camera (5 units up and down, 96 px a unit).
std::pair<int, int> PixelOf(Vector2 world) {
    // World y grows upwards and pixel rows grow downwards, hence the minus. The cast drops the
    // fraction: (1.3, 0) gives 394.8 and so column 394. Points must keep x within about 2.8 either
    // way to stay inside the 540 columns.
    return {static_cast<int>(270 + world.x * 96), static_cast<int>(480 - world.y * 96)};
}

// PixelOf knows nothing of the camera's position, so once a test has moved the camera, the point
// must be given relative to it.
Color32 At(const Image& image, Vector2 world) {
    auto [x, y] = PixelOf(world);
    return image.At(x, y);
}

}  // namespace

TEST_F(RenderFrame, ArcShowsItsColourOnlyWithinItsSweepWithSmoothEdges) {
    AddShape("Ring", {0, 0}, Palette::Blue)->SetArc({2.0f, 2.5f, 0, 90});
    Image image = Frame();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);

    // Halfway between the radii 2 and 2.5, at 45 degrees, the sample is as far from every edge of
    // the arc as it can be, so edge smoothing cannot tint it. 0.7071 serves as both sine and
    // cosine.
    float mid = 2.25f, c45 = 0.7071f;
    EXPECT_LE(Difference(At(image, {mid * c45, mid * c45}), Palette::Blue), 3);
    EXPECT_LE(Difference(At(image, {-mid * c45, mid * c45}), Color::Black()), 3);  // outside the sweep
    EXPECT_LE(Difference(At(image, {0, 0}), Color::Black()), 3);                    // the hole

    // Along a pixel row across the outer edge the blue fades through partial values instead
    // of stepping from full to none.
    auto [edgeX, edgeY] = PixelOf({2.5f * c45, 2.5f * c45});
    int partial = 0;
    // The outer edge falls near column 439 of row 310. Scanning 435 to 443 leaves room for the
    // fraction lost in PixelOf.
    for (int x = edgeX - 4; x <= edgeX + 4; ++x) {
        int blue = image.At(x, edgeY).b;
        if (blue > 20 && blue < 235) ++partial;
    }
    EXPECT_GE(partial, 1);
}

TEST_F(RenderFrame, HigherSortingOrderDrawsOnTopWhateverTheOrderOfCreation) {
    // The shape that must end on top is created first, so drawing in order of creation would put
    // green over it. The circles cover x from -1 to 1 and from -0.5 to 1.5: 0.2 lies in both, 1.3
    // in the green one alone.
    AddShape("Top", {0, 0}, Palette::Red, 5)->SetCircle(1);
    AddShape("Bottom", {0.5f, 0}, Palette::Green, 1)->SetCircle(1);
    Image image = Frame();
    EXPECT_LE(Difference(At(image, {0.2f, 0}), Palette::Red), 3);
    EXPECT_LE(Difference(At(image, {1.3f, 0}), Palette::Green), 3);
}

TEST_F(RenderFrame, SpritesDrawAtTheirPositionAndFollowTheCamera) {
    auto* ball = SceneObject::Create("Ball")->AddBehaviour<SpriteRenderer>();
    ball->sprite = Art::Ball(0, 2);
    ball->transform().SetPosition({1, 3});
    camera->transform().SetPosition({0, 2});  // the ball now sits 1 unit above the middle
    Image image = Frame();
    // The ball at (1, 3) less the camera at (0, 2) gives (1, 1). The checks ask only that red
    // clearly leads there, not for an exact shade.
    Color32 centre = At(image, {1, 1});
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.r, centre.b + 40);
    // This is world (1, 1.8), 1.2 units below the ball's centre, where the background must show.
    EXPECT_LE(Difference(At(image, {1, -0.2f}), Color::Black()), 3);
}

TEST_F(RenderFrame, DisabledAndInactiveRenderersAreNotDrawn) {
    auto* hidden = AddShape("Hidden", {0, 0}, Palette::Yellow);
    hidden->SetCircle(1);
    hidden->SetEnabled(false);
    // The first shape has its component disabled, this one its whole object deactivated. It spans
    // x from 1.5 to 2.5, clear of the first circle and still in view, so each sample tests one
    // case.
    auto* inactive = AddShape("Inactive", {2, 0}, Palette::Yellow);
    inactive->SetCircle(0.5f);
    inactive->Owner()->SetActive(false);
    Image image = Frame();
    EXPECT_LE(Difference(At(image, {0, 0}), Color::Black()), 3);
    EXPECT_LE(Difference(At(image, {2, 0}), Color::Black()), 3);
}

TEST_F(RenderFrame, ScreenshotOfFrameNIsAPngAndAsksToQuit) {
    testsupport::TempDir dir;
    AddShape("Disc", {0, 0}, Palette::Green)->SetCircle(1);
    // The frame number is absolute, so the current count is added. Two steps must leave no file
    // and no request to quit; the third brings both.
    Presentation::ScheduleScreenshot(dir / "shot.png", run.GetWorld().TimeData().frameCount + 3);
    run.Step(2);
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
    EXPECT_FALSE(Application::IsQuitting());
    run.Step(1);
    auto png = ReadPng(dir / "shot.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 540);
    EXPECT_EQ(png->height, 960);
    EXPECT_LE(Difference(png->At(270, 480), Palette::Green), 3);
    EXPECT_TRUE(Application::IsQuitting());
}

TEST(RenderHeadless, WithoutABackEndNothingIsDrawnAndNothingFails) {
    HeadlessRunner run;
    SceneManager::Register("Scenes/Test", [](Scene&) {});
    SceneManager::LoadScene("Scenes/Test");
    SceneObject::Create("Camera")->AddBehaviour<Camera>();
    AddShape("Disc", {0, 0}, Palette::Green)->SetCircle(1);
    run.Step(3);
    EXPECT_EQ(RenderSystem::Get().GetBackend(), nullptr);
    // The shape still registers without a back end; only the drawing is left out.
    EXPECT_EQ(RenderSystem::Get().RendererCount(), 1);
}

TEST(Presentation, WithoutADisplayFramesGoOffScreen) {
    HeadlessRunner run;
    ::setenv("SDL_VIDEODRIVER", "no-such-display", 1);  // as on a machine with no display
    // False means that no window opened, not that nothing can be drawn: the checks below expect an
    // off-screen back end shared with RenderSystem.
    EXPECT_FALSE(Presentation::Open());
    ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(Presentation::HasWindow());
    ASSERT_NE(Presentation::GetBackend(), nullptr);
    EXPECT_EQ(RenderSystem::Get().GetBackend(), Presentation::GetBackend());
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_TRUE(run.Logs().Contains("[Presentation] No display"));
    Presentation::Close();
    // Closing must also detach the back end from RenderSystem, or later frames would still be sent
    // to it.
    EXPECT_EQ(RenderSystem::Get().GetBackend(), nullptr);
}

TEST(Letterbox, KeepsThePortraitProportionCentred) {
    struct Case {
        int w, h;
        Viewport expected;
    };
    // The proportion is 9:16 and fractions are dropped. For 1000 x 1000 the width is 1000 * 9 / 16
    // = 562.5, so 562, and the left margin is (1000 - 562) / 2 = 219. A target that is too tall
    // gets its margin above and below instead.
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},
        {1000, 1000, {219, 0, 562, 1000}},
        {540, 1200, {0, 120, 540, 960}},
        {1920, 1080, {656, 0, 607, 1080}},
    };
    for (const Case& c : cases) {
        Viewport v = Letterbox(c.w, c.h);
        EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST_F(RenderFrame, CameraMapsScreenAndWorldBothWays) {
    camera->transform().SetPosition({1, 10});
    camera->orthographicSize = 4;
    // 960 px show 8 units: 120 px a unit; the middle of the screen is the camera's position.
    Vector2 world = camera->ScreenToWorldPoint({270, 480});
    EXPECT_NEAR(world.x, 1, 1e-4);
    EXPECT_NEAR(world.y, 10, 1e-4);
    // Screen y grows upwards here, unlike the image rows in PixelOf, so 960 is the top edge: 10 +
    // 480 / 120 = 14. Across, 120 px add one unit to the camera's 1.
    Vector2 top = camera->ScreenToWorldPoint({270 + 120, 960});
    EXPECT_NEAR(top.x, 2, 1e-4);
    EXPECT_NEAR(top.y, 14, 1e-4);
    Vector2 back = camera->WorldToScreenPoint({2, 14});
    EXPECT_NEAR(back.x, 390, 1e-3);
    EXPECT_NEAR(back.y, 960, 1e-3);
}

TEST(Particles, BurstPlaysOnceThenRemovesItsObject) {
    HeadlessRunner run;
    SceneManager::Register("Scenes/Test", [](Scene&) {});
    SceneManager::LoadScene("Scenes/Test");
    SceneObject* object = nullptr;
    ParticleSystem* effect = nullptr;
    {
        BuildScope scope;  // settings in place before Awake plays the effect
        object = SceneObject::Create("Explosion");
        effect = object->AddBehaviour<ParticleSystem>();
        effect->stopAction = ParticleSystem::StopAction::Destroy;
        effect->startLifetime = {0.4f, 0.8f};
    }
    // The raw pointers dangle once the effect destroys its object, whereas the Ref turns false.
    // That is why the particles are counted only before the second advance.
    Ref<SceneObject> ref(object);
    EXPECT_EQ(effect->ParticleCount(), 30);  // playOnAwake threw the burst
    // Lifetimes run from 0.4 to 0.8 s, so at 0.5 s some particles are gone but the effect is not
    // over. At 2 s in total even the longest has ended.
    run.AdvanceSeconds(0.5);
    EXPECT_TRUE(ref);
    EXPECT_LT(effect->ParticleCount(), 30);
    run.AdvanceSeconds(1.5);
    EXPECT_FALSE(ref);
}

TEST(Painter, SwitchedOffItLeavesTexturesBlankAndTheirSizesAlone) {
    auto paint = [] {
        render::Texture texture(32, 16);
        render::Painter(texture).Fill(render::sdf::Circle({16, 8}, 6), engine::Color::White());
        return std::count_if(texture.Pixels().begin(), texture.Pixels().end(),
                             [](render::Color32 c) { return c == render::Color32{255, 255, 255, 255}; });
    };
    // A circle of radius 6 covers about 113 pixels, so more than 50 stay fully white even with the
    // smoothed rim left out.
    EXPECT_GT(paint(), 50);
    render::Painter::SetEnabled(false);
    EXPECT_EQ(paint(), 0);
    // The switch applies to every Painter, so it must go back on before other tests paint; the
    // last count shows that it did.
    render::Painter::SetEnabled(true);
    EXPECT_GT(paint(), 50);
}

namespace {

// A frame's worth of everything the software path draws, across band edges: blended and
// shaded triangles, a turned and filtered picture, a 1:1 copy, clips, and slivers one row high.
DrawList MixedList(const Texture& picture) {
    DrawList list;
    // A fixed seed gives the same list on every run, so a mismatch can be reproduced.
    uint32_t seed = 12345;
    auto next = [&](int range) {
        // Unsigned arithmetic wraps by definition. The result is a multiple of 1/16 below the
        // range: a remainder of 37 gives 2.3125, which puts corners between pixels. The calls
        // stand in braced lists, evaluated left to right, so the sequence does not depend on the
        // compiler.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % static_cast<uint32_t>(range * 16)) / 16.f;
    };
    for (int i = 0; i < 120; ++i) {
        Color32 c{static_cast<uint8_t>(next(255)), static_cast<uint8_t>(next(255)), static_cast<uint8_t>(next(255)),
                  static_cast<uint8_t>(i % 3 ? 255 : next(255))};
        Color32 d{c.b, c.r, c.g, static_cast<uint8_t>(next(255))};
        // Starting points run from -30 to just under 570 and from -20 to just under 980, so some
        // triangles cross the edges of the 540 x 960 picture.
        float x = next(600) - 30, y = next(1000) - 20;
        // Even triangles blend towards a second colour and odd ones keep one. The third corner
        // lies less than two rows below the first.
        Vertex v[3] = {{x, y, c}, {x + next(200) - 100, y + next(300) - 150, i % 2 ? c : d}, {x + next(200) - 100, y + next(2), c}};
        const int idx[3] = {0, 1, 2};
        if (i % 10 == 5) list.PushClip({static_cast<int>(next(400)), static_cast<int>(next(800)), 150, 130});
        list.Add(i % 4 == 0 ? &picture : nullptr, v, 3, idx, 3);
        // The condition must match the one for PushClip, so that each clip covers one triangle and
        // the stack stays balanced.
        if (i % 10 == 5) list.PopClip();
    }
    const Color32 white{};
    list.AddQuad(&picture, {100, 300, white, 0, 0}, {400, 350, white, 1, 0}, {350, 650, white, 1, 1}, {50, 600, white, 0, 1});
    list.AddCopy(&picture, 200, 110);
    return list;
}

TEST(SoftwareBands, AFrameDrawnInBandsEqualsTheOneDrawnWhole) {
    // The products stay within a byte, at most 63 * 4 = 252 and 47 * 5 = 235. Pixels whose x + y
    // divides by 7 are clear, which gives filtering and blending hard edges to cross.
    Texture picture(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.SetPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 90, static_cast<uint8_t>((x + y) % 7 ? 255 : 0)});
    const DrawList list = MixedList(picture);
    auto draw = [&](int threads) {
        // The thread count is set before the back end is made and used, so the whole drawing runs
        // with it.
        BandPool::SetSharedThreads(threads);
        auto backend = Backend::Offscreen(540, 960);
        backend->BeginFrame(Color(0.1f, 0.2f, 0.3f, 1));
        backend->Submit(list);
        Image frame = backend->ReadPixels();
        std::optional<Image> drawn = backend->DrawToImage(list, 300, 500);
        return std::pair{frame, drawn.value()};
    };
    const auto whole = draw(1);
    // The one-thread picture is the reference and must match exactly, with no tolerance. 960 rows
    // divide evenly by 2, 3 and 4 but not by 7.
    for (int threads : {2, 3, 4, 7}) {
        const auto banded = draw(threads);
        EXPECT_TRUE(banded.first.pixels == whole.first.pixels) << threads << " threads";
        EXPECT_TRUE(banded.second.pixels == whole.second.pixels) << threads << " threads, drawn to an image";
    }
    // Keeps the last count, 7, from carrying over into later tests.
    BandPool::SetSharedThreads(0);
}

// With no drawing after it, the frame still shows its background (the clear waits for the
// drawing so that the bands do it).
TEST(SoftwareBands, ABackgroundAloneIsClearedBeforeItIsRead) {
    auto backend = Backend::Offscreen(64, 64);
    backend->BeginFrame(Color(1, 0, 0, 1));
    // Nothing is submitted in between, so reading has to carry out the waiting clear itself.
    Image frame = backend->ReadPixels();
    EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(), [](Color32 c) { return c == Color32{255, 0, 0, 255}; }));
}

}  // namespace

TEST(SoftwareBands, EveryBandIsDrawnOnceInJobsOneAfterAnother) {
    // Jobs follow each other with no pause and change size, so threads still leaving one job
    // meet the next; none may take a band of the wrong job or take one twice.
    BandPool pool(4);
    for (int job = 0; job < 3000; ++job) {
        // Counts cycle from 1 to 13, so jobs have both fewer and more bands than the pool's four.
        const int count = 1 + job % 13;
        std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
        // Run must not return before every band is done: the counters are read straight afterwards
        // and destroyed at the end of the round.
        pool.Run(count, [&](int i) {
            // A failed assertion leaves only this call of the lambda, which is enough to keep a
            // bad index from reaching the counters.
            ASSERT_GE(i, 0);
            ASSERT_LT(i, count);
            hits[static_cast<size_t>(i)].fetch_add(1);
        });
        for (int i = 0; i < count; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << "job " << job << " band " << i;
    }
}
