/*
 * Reads and writes the time and screen records of the current world; neither class holds data of
 * its own. Each call looks the world up anew through World::Current, which throws when none is
 * running. World::Frame moves the clocks on, while the setters here change the limits and rates
 * that it reads.
 */
#include "platform/engine/Time.h"

#include "platform/engine/World.h"

namespace engine {

namespace {
World::TimeState& T() { return World::Current().TimeData(); }
}  // namespace

float Time::DeltaTime() {
    // During FixedUpdate and the systems' PhysicsStep the flag is set, so code shared with Update
    // gets the fixed step there.
    auto& t = T();
    return static_cast<float>(t.inFixedStep ? t.fixedDeltaTime : t.deltaTime);
}
float Time::UnscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
double Time::UnscaledDeltaTimeAsDouble() { return T().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
// Zero and negative values fall back to 0.02, because World::Frame divides by this step to work
// out its step limit.
void Time::SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = seconds > 0 ? seconds : 0.02; }
float Time::TimeScale() { return static_cast<float>(T().timeScale); }
// A scale of 0 halts game time while the unscaled and real clocks go on.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float Time::GameTime() { return static_cast<float>(T().time); }
double Time::GameTimeAsDouble() { return T().time; }
float Time::UnscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::FixedTime() { return static_cast<float>(T().fixedTime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(T().realtime); }
double Time::RealtimeSinceStartupAsDouble() { return T().realtime; }
long long Time::FrameCount() { return T().frameCount; }
bool Time::InFixedTimeStep() { return T().inFixedStep; }
int Time::TargetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
float Time::MaximumDeltaTime() { return static_cast<float>(T().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float seconds) { T().maximumDeltaTime = seconds > 0 ? seconds : 1.0 / 3.0; }

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
float Screen::Dpi() { return State().dpi; }
Rect Screen::SafeArea() { return State().safeArea; }
ScreenOrientation Screen::Orientation() { return State().orientation; }
int Screen::SleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { State().sleepTimeout = value; }
ScreenState& Screen::State() { return World::Current().ScreenData(); }

}  // namespace engine
