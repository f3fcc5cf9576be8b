#pragma once
// Whether an Android package is installed: the package manager has a launch intent for it.

#include <string>

namespace rewards {

class AppInstallationChecker {
public:
    /// Main thread. Logs "[AppInstallationChecker] App Installed = True" (or False).
    static bool IsAppInstalled(const std::string& packageName);
};

}  // namespace rewards
