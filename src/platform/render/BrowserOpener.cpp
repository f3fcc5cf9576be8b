/*
 * Runs each hand-over on a detached thread, with a mutex-guarded count of unfinished ones that
 * lets a quitting game wait for them.
 */
#include "platform/render/BrowserOpener.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/engine/World.h"

namespace render {

namespace {
std::mutex g_mutex;
std::condition_variable g_changed;
int g_pending = 0;
}  // namespace

void OpenInBrowser(const std::string& url, engine::Application::UrlOpened done) {
    // Never read as an option by the handler.
    if (url.empty() || url.front() == '-') {
        if (done) done(false);
        return;
    }
    std::shared_ptr<engine::MainThreadQueue> mainThread = engine::World::Current().MainThread();
    {
        std::lock_guard lock(g_mutex);
        // Counted before the thread starts, so a wait begun right after this call cannot find zero
        // too early.
        ++g_pending;
    }
    std::thread([url, done = std::move(done), mainThread] {
        const bool opened = SDL_OpenURL(url.c_str()) == 0;
        if (done) mainThread->Post([done, opened] { done(opened); });
        // The answer is posted before the count drops, so a waiter that sees zero knows it is
        // already queued.
        std::lock_guard lock(g_mutex);
        --g_pending;
        g_changed.notify_all();
    }).detach();
}

void WaitForBrowserHandOvers(double seconds) {
    std::unique_lock lock(g_mutex);
    g_changed.wait_for(lock, std::chrono::duration<double>(seconds), [] { return g_pending == 0; });
}

}  // namespace render
