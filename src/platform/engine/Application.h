#pragma once
// Facts about the application and the actions it can ask of the platform.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    static std::string Version();
    static std::string ProductName();  // "Chroma Climb - Color Bounce"
    static std::string Identifier();   // "com.chromaclimb.game"
    // The folder for the player's files (created at start).
    static const std::filesystem::path& PersistentDataPath();
    static std::filesystem::path ResourcesPath();

    // A local area network when the machine has a network interface other than loopback up, or
    // when the settings profile works on loopback alone ("internet.loopbackOnly"); otherwise not
    // reachable. Main thread; asks the system at most once a second.
    static NetworkReachability InternetReachability();
    // Fixes the answer for this world (tests); ClearInternetReachability asks the machine again.
    static void SetInternetReachability(NetworkReachability value);
    static void ClearInternetReachability();

    // Opens an address with the desktop's handler (no shell). Headless runs only log it.
    static void OpenURL(std::string_view url);
    using UrlOpener = std::function<void(const std::string&)>;
    static void SetUrlOpener(UrlOpener opener);
    // Launches xdg-open with the address as its one argument; false when it cannot start.
    static bool OpenWithDesktop(const std::string& url);

    // Asks the frame loop to stop after this frame.
    static void Quit();
    static bool IsQuitting();
    static bool IsHeadless();
};

}  // namespace engine
