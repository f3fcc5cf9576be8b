#pragma once
// The game's window: a resizable portrait window whose picture keeps the reference proportion
// (black bars fill the rest), drawn with SDL's hardware renderer or, failing that, in software.
// Where no display can be opened, frames are drawn off-screen instead, so screenshots still work.
// The presentation feeds the window's mouse, touch and keys to the input system, keeps the
// engine's screen facts up to date, and paces frames to the target frame rate when the display
// does not (no vertical sync).
//
//   bool windowed = render::Presentation::Open();            // after the world is made
//   render::Presentation::ScheduleScreenshot("shot.png", 60); // --screenshot shot.png --frames 60

#include <filesystem>
#include <string>

#include "platform/render/Backend.h"

namespace render {

struct PresentationOptions {
    int width = 540;
    int height = 960;
    std::string title;              // empty: the product name
    bool software = false;          // skip the hardware renderer
    bool vsync = true;
    bool offscreenFallback = true;  // draw off-screen when no window opens
};

class Presentation {
public:
    // Binds to the current world. True when a window opened; false when the frames go
    // off-screen (or nowhere, without the fallback).
    static bool Open(const PresentationOptions& options = {});
    // Frames drawn in memory only, with no display at all.
    static bool OpenOffscreen(int width = 540, int height = 960);
    static void Close();
    static bool HasWindow();
    // Shows an error in a message box and waits for the player to close it; false when there
    // is no display to show it on.
    static bool ShowErrorBox(const std::string& title, const std::string& message);
    static Backend* GetBackend();

    // After frame `frame` is drawn, writes its picture to `file` as PNG and, when `quitAfter`,
    // asks the application to quit. Opens an off-screen renderer when nothing is open yet.
    static void ScheduleScreenshot(std::filesystem::path file, long long frame, bool quitAfter = true);
};

// Keeps the engine's screen facts (size, orientation, safe area) to a picture of this size.
void UpdateScreenFacts(int width, int height);

}  // namespace render
