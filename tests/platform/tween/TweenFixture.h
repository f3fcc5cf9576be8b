#pragma once
// A world at 8 frames per second (steps of exactly 0.125 s) with one object to tween, and a
// journal of callbacks stamped with the frame they ran in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "platform/tween/Tween.h"

namespace tweentest {

inline constexpr float kStep = 0.125f;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() { run.SetFramesPerSecond(8); }

    engine::Transform& T() { return object->transform(); }
    float X() const { return object->transform().LocalPosition().x; }
    // A callback that notes `what` and the number of frames stepped so far.
    std::function<void()> Note(std::string what) {
        return [this, what] { journal.push_back(what + "@" + std::to_string(frames)); };
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++frames;
            run.Step(1);
        }
    }

    engine::HeadlessRunner run;
    engine::SceneObject* object = engine::SceneObject::Create("object");
    std::vector<std::string> journal;
    int frames = 0;
};

}  // namespace tweentest
