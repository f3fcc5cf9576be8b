#pragma once
// A headless world with one loaded scene, a camera and an off-screen picture of 540 x 960.

#include <gtest/gtest.h>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Presentation.h"
#include "platform/render/RenderSystem.h"

namespace rendertest {

class OffscreenWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::Register("Scenes/Test", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Scenes/Test");
        ASSERT_TRUE(render::Presentation::OpenOffscreen(540, 960));
        camera = engine::SceneObject::Create("Main Camera")->AddBehaviour<render::Camera>();
        camera->backgroundColor = engine::Color::Black();
    }
    void TearDown() override { render::Presentation::Close(); }

    render::Image Frame() {
        run.Step(1);
        return render::Presentation::GetBackend()->ReadPixels();
    }

    engine::HeadlessRunner run;
    render::Camera* camera = nullptr;
};

// Colour distance in 0..255 per channel, largest channel.
inline int Difference(render::Color32 a, engine::Color b) {
    render::Color32 c = render::Color32::From(b);
    return std::max({std::abs(a.r - c.r), std::abs(a.g - c.g), std::abs(a.b - c.b)});
}

}  // namespace rendertest
