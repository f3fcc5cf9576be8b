#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "RenderFixture.h"
#include "TestSupport.h"
#include "platform/engine/Application.h"
#include "platform/engine/Screen.h"
#include "platform/render/Art.h"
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

ShapeRenderer* AddShape(const char* name, Vector2 at, Color color, int order = 0) {
    auto* shape = SceneObject::Create(name)->AddBehaviour<ShapeRenderer>();
    shape->transform().SetPosition(at);
    shape->color = color;
    shape->sortingOrder = order;
    return shape;
}

// Target pixel of a world point with the fixture's camera (5 units up and down, 96 px a unit).
std::pair<int, int> PixelOf(Vector2 world) {
    return {static_cast<int>(270 + world.x * 96), static_cast<int>(480 - world.y * 96)};
}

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

    float mid = 2.25f, c45 = 0.7071f;
    EXPECT_LE(Difference(At(image, {mid * c45, mid * c45}), Palette::Blue), 3);
    EXPECT_LE(Difference(At(image, {-mid * c45, mid * c45}), Color::Black()), 3);  // outside the sweep
    EXPECT_LE(Difference(At(image, {0, 0}), Color::Black()), 3);                    // the hole

    // Along a pixel row across the outer edge the blue fades through partial values instead
    // of stepping from full to none.
    auto [edgeX, edgeY] = PixelOf({2.5f * c45, 2.5f * c45});
    int partial = 0;
    for (int x = edgeX - 4; x <= edgeX + 4; ++x) {
        int blue = image.At(x, edgeY).b;
        if (blue > 20 && blue < 235) ++partial;
    }
    EXPECT_GE(partial, 1);
}

TEST_F(RenderFrame, HigherSortingOrderDrawsOnTopWhateverTheOrderOfCreation) {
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
    Color32 centre = At(image, {1, 1});
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.r, centre.b + 40);
    EXPECT_LE(Difference(At(image, {1, -0.2f}), Color::Black()), 3);
}

TEST_F(RenderFrame, DisabledAndInactiveRenderersAreNotDrawn) {
    auto* hidden = AddShape("Hidden", {0, 0}, Palette::Yellow);
    hidden->SetCircle(1);
    hidden->SetEnabled(false);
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
    EXPECT_EQ(RenderSystem::Get().RendererCount(), 1);
}

TEST(Presentation, WithoutADisplayFramesGoOffScreen) {
    HeadlessRunner run;
    ::setenv("SDL_VIDEODRIVER", "no-such-display", 1);  // as on a machine with no display
    EXPECT_FALSE(Presentation::Open());
    ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(Presentation::HasWindow());
    ASSERT_NE(Presentation::GetBackend(), nullptr);
    EXPECT_EQ(RenderSystem::Get().GetBackend(), Presentation::GetBackend());
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_TRUE(run.Logs().Contains("[Presentation] No display"));
    Presentation::Close();
    EXPECT_EQ(RenderSystem::Get().GetBackend(), nullptr);
}

TEST(Letterbox, KeepsThePortraitProportionCentred) {
    struct Case {
        int w, h;
        Viewport expected;
    };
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
    Ref<SceneObject> ref(object);
    EXPECT_EQ(effect->ParticleCount(), 30);  // playOnAwake threw the burst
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
    EXPECT_GT(paint(), 50);
    render::Painter::SetEnabled(false);
    EXPECT_EQ(paint(), 0);
    render::Painter::SetEnabled(true);
    EXPECT_GT(paint(), 50);
}
