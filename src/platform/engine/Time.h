#pragma once
// Game and real time of the running world.

namespace engine {

class Time {
public:
    // Seconds of game time of this frame (the fixed step inside FixedUpdate).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double UnscaledDeltaTimeAsDouble();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Game time since start (scaled).
    static float GameTime();
    static double GameTimeAsDouble();
    static float UnscaledTime();
    static float FixedTime();
    static float RealtimeSinceStartup();
    static double RealtimeSinceStartupAsDouble();
    static long long FrameCount();
    static bool InFixedTimeStep();
    // Frames per second the loop aims at; -1 for the platform default.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Longest game-time step of one frame.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
};

}  // namespace engine
