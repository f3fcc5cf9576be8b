/*
 * Answers questions about the running game and passes requests on to the current World. The paths,
 * the quit request, the URL handlers and a fixed reachability belong to that world, so changing
 * worlds changes them too. The cached result of the network probe is static instead and is shared
 * by all worlds.
 */
#include "platform/engine/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>

#include "chroma_version.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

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
        // An interface can be listed without an address, so the pointer is tested before its
        // family is read. The list has an entry for each address, and those that are neither IPv4
        // nor IPv6 do not count.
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
    // `asked` forces the first probe; without it, a steady clock that reads under a second from
    // its zero point would return the initial false unprobed. The statics have no lock, which is
    // why this stays on one thread.
    if (!asked || now - askedAt >= std::chrono::seconds(1)) {
        answer = HasNetworkInterfaceUp();
        askedAt = now;
        asked = true;
    }
    return answer;
}
}  // namespace

NetworkReachability Application::InternetReachability() {
    // A fixed answer wins over both the probe and the settings.
    if (const auto& fixed = World::Current().reachability_) return *fixed;
    if (MachineHasNetwork() || Config::Get<bool>("/internet/loopbackOnly", false))
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    return NetworkReachability::NotReachable;
}
void Application::SetInternetReachability(NetworkReachability value) { World::Current().reachability_ = value; }
void Application::ClearInternetReachability() { World::Current().reachability_.reset(); }

void Application::SetUrlOpener(UrlOpener opener) { World::Current().urlOpener_ = std::move(opener); }
void Application::SetUrlWatcher(UrlWatcher watcher) { World::Current().urlWatcher_ = std::move(watcher); }

void Application::OpenURL(std::string_view url) {
    // The callback may run in a later frame, when the text behind `url` may be gone, so it
    // captures a copy.
    std::string address(url);
    World& w = World::Current();
    // Told before the opener runs, because the opener may answer inside the call and the watcher
    // expects the answer second.
    if (w.urlWatcher_) w.urlWatcher_(address, std::nullopt);
    UrlOpened done = [address](bool opened) {
        // The world is looked up again instead of being captured: by the time of a late answer it
        // may have ended. The answer goes to the watcher set at that moment.
        World* current = World::CurrentOrNull();
        if (!opened) Log::Warning("Cannot open " + address);
        if (current && current->urlWatcher_) current->urlWatcher_(address, opened);
    };
    if (!w.urlOpener_) {
        Log::Info("Open URL: " + address);
        // Takes the same path as a refused address, so the watcher still gets its answer and a
        // warning is logged.
        done(false);
        return;
    }
    w.urlOpener_(address, std::move(done));
}

void Application::Quit() { World::Current().RequestQuit(); }
bool Application::IsQuitting() { return World::Current().QuitRequested(); }
bool Application::IsHeadless() { return World::Current().Headless(); }

}  // namespace engine
