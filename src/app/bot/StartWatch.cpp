/*
 * Finds when the main menu can be tapped and measures that moment against the process's own start,
 * which it reads from the kernel. Poll taps the first start-up button it can locate, at most once
 * per quarter second and not while a scene change blocks the screen. ReportLine sets two clocks
 * side by side: monotonic time since the process began, and the engine's real-time clock.
 */
#include "app/bot/StartWatch.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/Scenes.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UISystem.h"
#include "toolbox/sceneloader/LevelTransitionController.h"

namespace app {

namespace {
constexpr double kTapAgainSeconds = 0.25;  // a tap that came before a panel was ready is tried again

bool Covered() {
    auto* transition = startup::LevelTransitionController::Instance();
    return transition && transition->blockImage && transition->blockImage->Enabled();
}
}  // namespace

bool MenuTakesTaps() {
    return engine::SceneManager::GetSceneByPath(MainMenuScenePath) && !Covered() &&
           ui::UISystem::Get().LocateButton("PlayBtn");
}

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double ProcessStartMonotonicSeconds() {
    // Field 22 of /proc/self/stat is the start in clock ticks since boot; the comm field before it
    // may hold spaces, so the count starts after its closing parenthesis.
    std::ifstream file("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    const long ticks = sysconf(_SC_CLK_TCK);
    if (close == std::string::npos || ticks <= 0) return -1;
    // Two characters past the parenthesis begins field 3, so the count below starts there.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Discards fields 3 to 21, nineteen in all, so that the next read yields field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long start = 0;
    if (!(fields >> start)) return -1;
    timespec boot{}, mono{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    // CLOCK_BOOTTIME runs on during suspend and CLOCK_MONOTONIC does not: after 100 s asleep the
    // offset is -100, and a start 500 s after boot becomes 400.
    const double bootToMono = (static_cast<double>(mono.tv_sec) + static_cast<double>(mono.tv_nsec) / 1e9) -
                              (static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) / 1e9);
    return static_cast<double>(start) / static_cast<double>(ticks) + bootToMono;
}

void StartWatch::Poll(input::InputSystem& input) {
    const double now = engine::Time::RealtimeSinceStartupAsDouble();
    // tappedAt_ starts at -1, so the first tap does not wait; a tap at 1.00 s holds back the next
    // until 1.25 s.
    if (Covered() || (tappedAt_ >= 0 && now - tappedAt_ < kTapAgainSeconds)) return;
    static constexpr std::string_view kButtons[] = {"AcceptBtn", "AgreeBtn", "PlumoCloseBtn"};
    if (auto found = input.LocateFirstButton(kButtons)) {
        input::PushTap(input, found->point);
        tappedAt_ = now;
    }
}

std::string StartWatch::ReportLine(const engine::FrameStats::Frame& firstFrame) const {
    // A start time that could not be read is negative and prints as -1.000 instead of a false
    // duration.
    const double now = MonotonicSeconds(), began = ProcessStartMonotonicSeconds();
    char line[256];
    std::snprintf(line, sizeof line,
                  "start: menu_takes_taps_s=%.3f frame_clock_s=%.3f frames=%lld first_frame_ms=%.1f first_frame_cpu_ms=%.1f "
                  "at_monotonic_s=%.4f",
                  began < 0 ? -1.0 : now - began, engine::Time::RealtimeSinceStartupAsDouble(), engine::Time::FrameCount(),
                  static_cast<double>(firstFrame.Total()), static_cast<double>(firstFrame.cpu), now);
    return line;
}

}  // namespace app
