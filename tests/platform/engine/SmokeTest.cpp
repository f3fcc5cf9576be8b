/*
 * Checks that stepping a fresh runner three times counts three frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"

TEST(Smoke, RunnerSteps) {
    engine::HeadlessRunner run;
    run.Step(3);
    EXPECT_EQ(engine::Time::FrameCount(), 3);
}
