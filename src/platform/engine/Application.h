#pragma once
// Facts about the application and the actions it can ask of the platform.

#include <filesystem>
#include <functional>
#include <optional>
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

    // Opens an address in the desktop's browser through this world's opener. Without one (headless
    // runs, tests) the address is only logged and counts as not opened. Main thread.
    static void OpenURL(std::string_view url);
    // How an address reaches the browser: the opener calls `done` once, on the main thread, with
    // whether the browser took it; it may answer inside the call or in a later frame.
    using UrlOpened = std::function<void(bool opened)>;
    using UrlOpener = std::function<void(const std::string& url, UrlOpened done)>;
    static void SetUrlOpener(UrlOpener opener);
    // Told of each address handed to the opener: at once with no answer, then with the answer.
    using UrlWatcher = std::function<void(const std::string& url, std::optional<bool> opened)>;
    static void SetUrlWatcher(UrlWatcher watcher);

    // Asks the frame loop to stop after this frame.
    static void Quit();
    static bool IsQuitting();
    static bool IsHeadless();
};

}  // namespace engine
