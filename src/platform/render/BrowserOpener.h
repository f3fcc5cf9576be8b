#pragma once
// The desktop's browser, reached through SDL's URL opener. SDL waits for the desktop's handler to
// answer, so each address is handed over on a worker thread and the answer comes back to the
// world's main thread in a later frame.
//
//   engine::Application::SetUrlOpener(render::OpenInBrowser);   // a windowed run

#include <string>

#include "platform/engine/Application.h"

namespace render {

// An engine::Application::UrlOpener. Main thread; `done` runs on the main thread of the world
// that was current at the call, at the start of a frame.
void OpenInBrowser(const std::string& url, engine::Application::UrlOpened done);

// Waits up to `seconds` for addresses still being handed over, so that one opened just before
// the game quits still reaches the browser. Main thread.
void WaitForBrowserHandOvers(double seconds);

}  // namespace render
