#include "platform/engine/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "chroma_version.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

extern char** environ;

namespace engine {

std::string Application::Version() { return CHROMA_VERSION; }
std::string Application::ProductName() { return "Chroma Climb - Color Bounce"; }
std::string Application::Identifier() { return "com.chromaclimb.game"; }

const std::filesystem::path& Application::PersistentDataPath() { return World::Current().DataDir(); }
std::filesystem::path Application::ResourcesPath() { return World::Current().ResourcesDir(); }

namespace {
bool HasNetworkInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        found = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

bool MachineHasNetwork() {
    using Steady = std::chrono::steady_clock;
    static Steady::time_point askedAt;
    static bool asked = false, answer = false;
    const auto now = Steady::now();
    if (!asked || now - askedAt >= std::chrono::seconds(1)) {
        answer = HasNetworkInterfaceUp();
        askedAt = now;
        asked = true;
    }
    return answer;
}
}  // namespace

NetworkReachability Application::InternetReachability() {
    if (const auto& fixed = World::Current().reachability_) return *fixed;
    if (MachineHasNetwork() || Config::Get<bool>("/internet/loopbackOnly", false))
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    return NetworkReachability::NotReachable;
}
void Application::SetInternetReachability(NetworkReachability value) { World::Current().reachability_ = value; }
void Application::ClearInternetReachability() { World::Current().reachability_.reset(); }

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
