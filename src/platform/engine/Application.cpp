#include "platform/engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "chroma_version.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

extern char** environ;

namespace engine {

std::string Application::Version() { return CHROMA_VERSION; }
std::string Application::ProductName() { return "Chroma Climb - Color Bounce"; }
std::string Application::Identifier() { return "com.chromaclimb.game"; }

const std::filesystem::path& Application::PersistentDataPath() { return World::Current().DataDir(); }
std::filesystem::path Application::ResourcesPath() { return World::Current().ResourcesDir(); }

NetworkReachability Application::InternetReachability() { return World::Current().reachability_; }
void Application::SetInternetReachability(NetworkReachability value) { World::Current().reachability_ = value; }

void Application::SetUrlOpener(UrlOpener opener) { World::Current().urlOpener_ = std::move(opener); }

void Application::OpenURL(std::string_view url) {
    std::string address(url);
    World& w = World::Current();
    if (w.urlOpener_) {
        w.urlOpener_(address);
    } else if (w.Headless()) {
        Log::Info("Open URL: " + address);
    } else if (!OpenWithDesktop(address)) {
        Log::Warning("Cannot open " + address);
    }
}

bool Application::OpenWithDesktop(const std::string& url) {
    if (url.empty() || url.front() == '-') return false;  // never read as an option
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void Application::Quit() { World::Current().RequestQuit(); }
bool Application::IsQuitting() { return World::Current().QuitRequested(); }
bool Application::IsHeadless() { return World::Current().Headless(); }

}  // namespace engine
