/*
 * Reads the advertising id through the Android bridge. It throws before asking when there is no
 * current activity, so callers must expect an exception as well as the two placeholder texts.
 */
#include "ads/AdvertisementIdController.h"

#include "platform/services/AndroidBridge.h"
#include "platform/services/Services.h"

namespace ads {

std::string AdvertisementIdController::GetAdvertisingId() const {
    auto& android = services::Services::Get<services::AndroidBridge>();
    if (!android.HasCurrentActivity()) throw services::AndroidException("No current activity");
    const auto info = android.GetAdvertisingIdInfo();
    if (!info) return "DEFAULT";
    if (!info->id || info->id->empty()) return "none";
    return *info->id;
}

}  // namespace ads
