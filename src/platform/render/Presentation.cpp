/*
 * Keeps one process-wide output for frames, either an SDL window or an off-screen backend, and
 * ties it to the current world. Opening makes the backend, records the picture's size as screen
 * facts, then attaches backend, presenter and, for a window, the event source to the render and
 * input systems. From then on Poll turns SDL events into input, pauses and size changes, while the
 * presenter shows each frame and paces it. Both ways of opening close what was open first, and
 * closing detaches before it destroys, because the systems hold plain pointers into the shared
 * state.
 */
#include "platform/render/Presentation.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/FrameStats.h"
#include "platform/render/BrowserOpener.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"

namespace render {

namespace {

using Clock = std::chrono::steady_clock;
// The smallest window: half the default size, where text and buttons still read.
constexpr int kMinWidth = 270, kMinHeight = 480;

// Turns the window's events into input events in picture pixels (origin bottom-left).
class WindowEvents final : public input::InputSource {
public:
    explicit WindowEvents(SDL_Window* window) : window_(window) {}
    void Poll(input::InputSystem& input) override;
    Viewport CurrentViewport() const;

private:
    void Pointer(input::InputSystem& input, input::PointerPhase phase, int x, int y);
    void Wheel(input::InputSystem& input, const SDL_MouseWheelEvent& wheel);

    // Borrowed: Close destroys the window only after it has let go of this object.
    SDL_Window* window_;
    // True from a left press inside the picture until its release, so that a release is passed on
    // only when its press was.
    bool held_ = false;
};

// What is open now. The backend and event source are owned here, the window is destroyed by Close,
// and the world is only remembered, for Close to compare.
struct State {
    SDL_Window* window = nullptr;
    std::unique_ptr<Backend> backend;
    std::shared_ptr<WindowEvents> events;
    engine::World* world = nullptr;
    // When the next frame is due; the zero time means that pacing has not begun.
    Clock::time_point nextFrame{};
    // The setting last handed to SDL, so that SDL is called only on a change.
    int sleepTimeout = engine::Screen::SystemSetting;
};

State& S() {
    static State state;
    return state;
}

// Worked out afresh from the window's size on each call, so a resize leaves no stale viewport
// behind.
Viewport WindowEvents::CurrentViewport() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Letterbox(w, h);
}

// A window pixel (from the top left) in picture pixels (from the bottom left).
engine::Vector2 WindowToPicture(const Viewport& v, float x, float y) {
    // With a 540 by 960 viewport at (30, 0), window point (40, 10) becomes (10, 950): the bar's
    // width comes off x, and y is turned over within the picture's height.
    return {x - static_cast<float>(v.x), static_cast<float>(v.height) - (y - static_cast<float>(v.y))};
}

void WindowEvents::Pointer(input::InputSystem& input, input::PointerPhase phase, int x, int y) {
    Viewport v = CurrentViewport();
    engine::Vector2 p = WindowToPicture(v, static_cast<float>(x), static_cast<float>(y));
    bool inside = p.x >= 0 && p.y >= 0 && p.x < v.width && p.y < v.height;
    if (phase == input::PointerPhase::Down) {
        if (!inside) return;  // a press on the black bars
        held_ = true;
    } else if (phase == input::PointerPhase::Up) {
        // The press fell on the bars and was never passed on, so its release is dropped too.
        if (!held_) return;
        held_ = false;
    }
    // A drag may leave the picture while the button is held. Its moves and release still count, at
    // the nearest edge: x = 700 in a picture 540 wide becomes 539.
    p.x = engine::Mathf::Clamp(p.x, 0.f, static_cast<float>(v.width - 1));
    p.y = engine::Mathf::Clamp(p.y, 0.f, static_cast<float>(v.height - 1));
    input.PushPointer({phase, p, 0});
}

// A turn of the mouse wheel where the mouse is, away from the player counting positive.
void WindowEvents::Wheel(input::InputSystem& input, const SDL_MouseWheelEvent& wheel) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    const Viewport v = CurrentViewport();
    input::PointerEvent e{input::PointerPhase::Scroll, WindowToPicture(v, static_cast<float>(x), static_cast<float>(y)), 0};
    // Unlike a drag, a scroll over the bars is dropped rather than moved to the edge.
    if (e.position.x < 0 || e.position.y < 0 || e.position.x >= v.width || e.position.y >= v.height) return;
    // SDL reports opposite signs for a flipped wheel; -0.5 becomes 0.5 again here.
    const float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
    e.scroll = {wheel.preciseX * flip, wheel.preciseY * flip};
    input.PushPointer(e);
}

// Going to the background, everything waiting is written: the app may not come back.
void SetPaused(bool paused) {
    engine::World& world = engine::World::Current();
    if (world.ApplicationPaused() != paused) world.SetApplicationPaused(paused);
    // Outside the check above, so the writes are flushed even when something else had already
    // paused the world.
    if (paused) world.FlushWrites();
}

// The window losing focus or being minimised is the desktop's "app in the background"; only a
// pause that the window began is ended by the window (an ad's pause is the ad's to end).
bool g_windowPaused = false;
// Minimising can bring both a focus loss and a minimise event. The second finds the world paused
// and changes nothing, and on the way back the first event clears the flag, so the next does
// nothing either.
void WindowAway(bool away) {
    engine::World& world = engine::World::Current();
    if (away && !world.ApplicationPaused()) {
        g_windowPaused = true;
        world.SetApplicationPaused(true);
    } else if (!away && g_windowPaused) {
        g_windowPaused = false;
        // The pause may have been ended elsewhere meanwhile, for example by SetPaused.
        if (world.ApplicationPaused()) world.SetApplicationPaused(false);
    }
}

void WindowEvents::Poll(input::InputSystem& input) {
    SDL_Event e;
    // Empties SDL's queue, so all input waiting at this poll reaches the input system together.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: engine::Application::Quit(); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) Pointer(input, input::PointerPhase::Down, e.button.x, e.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Pointer(input, input::PointerPhase::Up, e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION: Pointer(input, input::PointerPhase::Move, e.motion.x, e.motion.y); break;
            case SDL_MOUSEWHEEL: Wheel(input, e.wheel); break;
            case SDL_KEYDOWN:
                // A key held down counts as one press.
                if (e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_SPACE: input.PushKey(input::Key::Space); break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: input.PushKey(input::Key::Return); break;
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK: input.PushKey(input::Key::Escape); break;
                    default: break;
                }
                break;
            // Each dimension is raised on its own: 200 by 700 becomes 270 by 700.
            case SDL_WINDOWEVENT: {
                // Window managers that ignore the size hint are held to it here.
                if (e.window.event == SDL_WINDOWEVENT_RESIZED && (e.window.data1 < kMinWidth || e.window.data2 < kMinHeight))
                    SDL_SetWindowSize(window_, std::max(e.window.data1, kMinWidth), std::max(e.window.data2, kMinHeight));
                // The facts describe the picture without its bars, not the whole window.
                Viewport v = CurrentViewport();
                UpdateScreenFacts(v.width, v.height);
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    WindowAway(true);
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    WindowAway(false);
                break;
            }
            case SDL_APP_DIDENTERBACKGROUND: SetPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
            default: break;
        }
    }
}

void ApplySleepTimeout() {
    int wanted = engine::Screen::SleepTimeout();
    if (wanted == S().sleepTimeout) return;
    S().sleepTimeout = wanted;
    // Any value but NeverSleep leaves sleeping to the system.
    if (wanted == engine::Screen::NeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

// Shows the frame, then waits out the rest of the frame's time when nothing else paces it.
void PresentAndPace() {
    State& s = S();
    s.backend->Present();
    ApplySleepTimeout();
    // Off-screen frames run as fast as they are drawn; with vertical sync, the display sets the
    // pace.
    if (!s.window || s.backend->VSync()) return;
    int fps = engine::Time::TargetFrameRate();
    // A target of zero or less counts as 60; a target of 30 gives about 33.3 ms.
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60)));
    auto now = Clock::now();
    // A small delay is caught up: at 60 frames a second, a frame 10 ms late waits only about 6.7
    // ms for the next. More than a whole period late, the schedule restarts from now, or a long
    // stall would be followed by a burst of frames without any wait.
    if (s.nextFrame == Clock::time_point{} || now > s.nextFrame + period) s.nextFrame = now;
    s.nextFrame += period;
    // Lives to the end of the function, so the sleep falls in the Idle phase.
    engine::FrameStats::Scope waiting(engine::FramePhase::Idle);
    if (s.nextFrame > now) std::this_thread::sleep_until(s.nextFrame);
}

// Needs the backend, and for a window the event source, to be in the state already.
void Attach() {
    State& s = S();
    s.world = &engine::World::Current();
    auto& system = RenderSystem::Get();
    system.SetBackend(s.backend.get());
    system.SetPresenter(PresentAndPace);
    if (s.events) {
        input::Input::System().AddSource(s.events);
        // The mapping holds a plain pointer to the event source, so it must be taken away before
        // that source is released.
        input::Input::System().SetWindowMapping([events = s.events.get()](engine::Vector2 p) {
            return WindowToPicture(events->CurrentViewport(), p.x, p.y);
        });
    }
}

float DisplayDpi(SDL_Window* window) {
    float dpi = 0;
    // SDL fails here on displays that do not tell their density; 96 is then assumed.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0) return dpi;
    return 96;
}

// Off-screen frames when the options allow them; never a window.
bool FallBack(const PresentationOptions& options) {
    if (options.offscreenFallback) Presentation::OpenOffscreen(options.width, options.height);
    // False even when off-screen drawing started, since Open's result tells only whether there is
    // a window.
    return false;
}

// Starts SDL's video for a display that shows something; false and why when there is none.
bool InitDisplay(std::string& why) {
    // SDL counts these starts, so each success needs one matching SDL_QuitSubSystem from the
    // caller.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // Without a display SDL settles for a driver that shows nothing.
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        why = "only the " + std::string(driver) + " video driver is available";
        // Undone here, as callers take false to mean that nothing was started. The message above
        // has copied the driver's name by now.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

}  // namespace

void UpdateScreenFacts(int width, int height) {
    engine::ScreenState& screen = engine::Screen::State();
    screen.width = width;
    screen.height = height;
    screen.safeArea = engine::Screen::SafeAreaOf(width, height, screen.cutout);
    // A square picture counts as portrait.
    screen.orientation = height >= width ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::LandscapeLeft;
}

bool Presentation::Open(const PresentationOptions& options) {
    Close();
    State& s = S();
    if (std::string why; !InitDisplay(why)) {
        engine::Log::Warning("[Presentation] No display: " + why);
        return FallBack(options);
    }
    std::string title = options.title.empty() ? engine::Application::ProductName() : options.title;
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_RESIZABLE);
    if (s.window) s.backend = Backend::ForWindow(s.window, options.software, options.vsync);
    // Covers both a window that was not made and one that got no backend. SDL's error is read
    // before Close makes further SDL calls that could replace it.
    if (!s.backend) {
        engine::Log::Warning(std::string("[Presentation] No window: ") + SDL_GetError());
        Close();
        return FallBack(options);
    }
    SDL_SetWindowMinimumSize(s.window, kMinWidth, kMinHeight);
    s.events = std::make_shared<WindowEvents>(s.window);
    s.sleepTimeout = engine::Screen::SystemSetting;
    int w = 0, h = 0;
    // Asked again because the window manager may have given another size than the options wanted.
    SDL_GetWindowSize(s.window, &w, &h);
    Viewport v = Letterbox(w, h);
    UpdateScreenFacts(v.width, v.height);
    engine::Screen::State().dpi = DisplayDpi(s.window);
    Attach();
    engine::Log::Info("[Presentation] Window " + std::to_string(w) + "x" + std::to_string(h) + " with the " +
                      s.backend->Name() + " renderer");
    return true;
}

bool Presentation::OpenOffscreen(int width, int height) {
    Close();
    State& s = S();
    s.backend = Backend::Offscreen(width, height);
    if (!s.backend) return false;
    // The picture fills the whole surface here, so no letterboxing is needed.
    UpdateScreenFacts(width, height);
    Attach();
    return true;
}

void Presentation::Close() {
    State& s = S();
    // If another world has become current, or none is, the systems are left alone and only the
    // presentation's own objects are released.
    if (s.world && engine::World::CurrentOrNull() == s.world) {
        auto& system = RenderSystem::Get();
        system.SetBackend(nullptr);
        system.SetPresenter(nullptr);
        if (s.events) {
            input::Input::System().RemoveSource(s.events.get());
            input::Input::System().SetWindowMapping(nullptr);
        }
    }
    s.world = nullptr;
    s.events.reset();
    // The backend draws to the window, so it goes first.
    s.backend.reset();
    if (s.window) {
        WaitForBrowserHandOvers(1.0);  // a link opened just before quitting still opens
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        // Matches the start made in Open; off-screen drawing never started SDL's video.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    s.nextFrame = {};
}

bool Presentation::HasWindow() { return S().window != nullptr; }

bool Presentation::ShowErrorBox(const std::string& title, const std::string& message) {
    std::string why;
    if (!InitDisplay(why)) return false;
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), S().window) == 0;
    // Ends only the start made above; an open window keeps its own, thanks to SDL's counting.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

// Null when nothing is open. The pointer is borrowed and ends with the next Close or opening.
Backend* Presentation::GetBackend() { return S().backend.get(); }

void Presentation::ScheduleScreenshot(std::filesystem::path file, long long frame, bool quitAfter) {
    if (!S().backend) OpenOffscreen();
    auto& system = RenderSystem::Get();
    // The listener must know its own id to remove itself, but the id exists only once it has been
    // added; both sides share this slot.
    auto id = std::make_shared<int>(0);
    *id = system.AddFrameListener([file = std::move(file), frame, quitAfter, id](Backend& backend) {
        // With frame 60, counts up to 59 pass by. A frame number already gone by gives the next
        // frame drawn.
        if (engine::Time::FrameCount() < frame) return;
        std::string error;
        if (WritePng(file, backend.ReadPixels(), &error)) engine::Log::Info("[Presentation] Screenshot written to " + file.string());
        else engine::Log::Error("[Presentation] Screenshot not written to " + file.string() + ": " + error);
        RenderSystem::Get().RemoveFrameListener(*id);
        if (quitAfter) engine::Application::Quit();
    });
}

}  // namespace render
