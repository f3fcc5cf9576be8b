/*
 * Asks the Android bridge whether a package can be launched, and logs the answer.
 */
#include "rewards/AppInstallationChecker.h"

#include "platform/engine/Log.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Services.h"

namespace rewards {

bool AppInstallationChecker::IsAppInstalled(const std::string& packageName) {
    auto& android = services::Services::Get<services::AndroidBridge>();
    // The order matters: without a current activity or a package name the package manager is not
    // asked.
    bool installed = android.HasCurrentActivity() && !packageName.empty() && android.HasLaunchIntentForPackage(packageName);
    engine::Log::Info(std::string("[AppInstallationChecker] App Installed = ") + (installed ? "True" : "False"));
    return installed;
}

}  // namespace rewards
