/*
 * Exchanges the player's identity with the companion app through Android intents, and reads the
 * transports of the active network to detect a VPN. Awake clears the stored identity, Start opens
 * the companion if it is installed, and a later resume reads the ids from the launch intent. Only
 * an empty stored user id makes a resume look for a new one, so the clearing has to come before
 * the hand-over. The VPN check is independent of this flow.
 */
#include "rewards/PlumoNativeAndroidCodeHelper.h"

#include <regex>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Services.h"
#include "rewards/AppInstallationChecker.h"
#include "rewards/RewardsSettings.h"

namespace rewards {

namespace {
services::AndroidBridge& Android() { return services::Services::Get<services::AndroidBridge>(); }

// The connectivity service, looked up once for the life of the app (a world).
struct ConnectivityManagerCache final : engine::EngineSystem {
    // Becomes true only once the service was found, so a miss is looked up again on the next call.
    bool found = false;
};

// Capability texts are short; a longer one is only searched this far.
constexpr std::size_t kMaxCapabilitiesSearched = 4096;

// An id extra as the identity takes it: absent when missing or too long (with a warning).
std::optional<std::string> IdExtra(const services::Intent& intent, const char* key) {
    auto value = intent.GetStringExtra(key);
    // An id of 256 bytes still passes and one of 257 is treated as missing, so an overlong
    // "USER_ID" leaves the stored identity as it was.
    if (value && value->size() > PlumoNativeAndroidCodeHelper::MaxIdLength) {
        engine::Log::Warning(std::string("[PlumoIntentController] ") + key + " is longer than " +
                             std::to_string(PlumoNativeAndroidCodeHelper::MaxIdLength) + " characters; ignored");
        return std::nullopt;
    }
    return value;
}
}  // namespace

std::string PlumoNativeAndroidCodeHelper::PlumoAppPackageName() { return RewardsSettings::PlumoAppPackageName(); }
std::string PlumoNativeAndroidCodeHelper::PlumoAppActivityName() { return PlumoAppPackageName() + ".TransparentActivity"; }

void PlumoNativeAndroidCodeHelper::Awake() {
    // Before anything of this start can read the identity of the previous one.
    if (plumoUser) {
        ResetPlumoUserData();
        // Keeps Start from clearing a second time, which would save three more times and erase
        // anything stored in between.
        cleared_ = true;
    }
}

void PlumoNativeAndroidCodeHelper::Start() {
    if (!cleared_) ResetPlumoUserData();  // a bridge added outside a scene build
    if (AppInstallationChecker::IsAppInstalled(PlumoAppPackageName())) OpenPlumoAppViaIntent();
}

void PlumoNativeAndroidCodeHelper::OnApplicationPause(bool paused) {
    if (paused) return;
    // Once a user id is stored, further resumes leave the launch intent alone.
    if (IsNullOrEmpty(plumoUser->UserId()) && AppInstallationChecker::IsAppInstalled(PlumoAppPackageName())) GetPlumoData();
}

void PlumoNativeAndroidCodeHelper::ResetPlumoUserData() {
    plumoUser->SetUserId("");
    plumoUser->SetDeviceId("");
    plumoUser->SetCountryCode("");
}

void PlumoNativeAndroidCodeHelper::OpenPlumoAppViaIntent() {
    try {
        engine::Log::Info("[PlumoIntentController] OpenPlumoAppViaIntent");
        services::Intent intent;
        auto& android = Android();
        // Thrown inside the try so that this failure is logged like the others before it reaches
        // the caller.
        if (!android.HasCurrentActivity()) throw services::AndroidException("no current activity");
        intent.PutExtra("bundle_id", engine::Application::Identifier());
        intent.PutExtra("activity_name", mainActivityName);
        intent.SetClassName(PlumoAppPackageName(), PlumoAppActivityName());
        // Asks Android to put the companion's activity in a task of its own instead of the game's.
        intent.AddFlags(services::Intent::FLAG_ACTIVITY_NEW_TASK);
        android.StartActivity(intent);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("<color=red>[PlumoIntentController]</color> Exception: ") + e.what());
        throw;
    }
}

void PlumoNativeAndroidCodeHelper::GetPlumoData() {
    engine::Log::Info("[PlumoIntentController] GetPlumoData");
    auto& android = Android();
    if (!android.HasCurrentActivity()) return;
    const services::Intent intent = android.GetLaunchIntent();
    if (!GetExtras(intent)) return;
    std::optional<std::string> userId = IdExtra(intent, "USER_ID");
    engine::Log::Info("[PlumoIntentController] User Id = " + userId.value_or(""));
    // The stored identity and the token type change only together, and only for a user id that is
    // not empty. A missing device id does not stop this; it is passed on as an empty optional.
    if (!IsNullOrEmpty(userId)) {
        std::optional<std::string> deviceId = IdExtra(intent, "DEVICE_ID");
        engine::Log::Info("[PlumoIntentController] Device Id = " + deviceId.value_or(""));
        plumoUser->SetUserId(userId);
        plumoUser->SetDeviceId(deviceId);
        playerTokenData->SetPlayerTokenType(TokenType::play_to_earn);
    }
    // Runs with or without a user id, but not when the activity or the extras are missing, since
    // those cases have already returned.
    playerTokenData->OnSetPlayerTokenType();
}

const services::Intent* PlumoNativeAndroidCodeHelper::GetExtras(const services::Intent& intent) {
    engine::Log::Info("[PlumoIntentController] GetExtras begin");
    // The result points at the caller's own intent, so it is valid only as long as that intent
    // lives.
    const services::Intent* extras = intent.HasExtras() ? &intent : nullptr;
    engine::Log::Info("[PlumoIntentController] GetExtras end");
    return extras;
}

std::optional<std::string> PlumoNativeAndroidCodeHelper::GetProperty(const services::Intent& extras, const std::string& key) {
    engine::Log::Info("[PlumoIntentController] GetProperty begin " + key);
    auto value = extras.GetStringExtra(key);
    engine::Log::Info("[PlumoIntentController] GetProperty end " + key);
    return value;
}

std::string PlumoNativeAndroidCodeHelper::TransportsOf(const std::string& capabilities) {
    // The lazy group ends at the first whitespace after the list: "Transports: WIFI|VPN
    // Capabilities: X" gives "WIFI|VPN". A list with no whitespace after it does not match, and
    // the result is empty.
    static const std::regex transports(R"(Transports:\s(.*?)\s)");
    const std::size_t length = std::min(capabilities.size(), kMaxCapabilitiesSearched);
    std::smatch match;
    auto end = capabilities.begin() + static_cast<std::ptrdiff_t>(length);
    if (!std::regex_search(capabilities.begin(), end, match, transports)) return {};
    return match[1].str();
}

bool PlumoNativeAndroidCodeHelper::CheckAndroidVpnConnection() {
    auto& android = Android();
    auto& cache = engine::World::Current().GetSystem<ConnectivityManagerCache>();
    if (!cache.found) {
        cache.found = android.HasCurrentActivity() && android.HasConnectivityManager();
        // Without the service the question cannot be answered, and the caller is told that there
        // is no VPN.
        if (!cache.found) {
            engine::Log::Info("[VpnChecker] connectivityManager: null");
            return false;
        }
    }
    // The fallback text has no "Transports:" part, so a missing network gives an empty list and
    // counts as no VPN.
    std::string text = android.ActiveNetworkCapabilitiesText().value_or("No networkCapabilities");
    std::string list = TransportsOf(text);
    engine::Log::Info("[VpnChecker] Transports Value: " + list);
    // A substring search finds VPN at any place in the list, alone or joined to others as in
    // "WIFI|VPN".
    bool active = list.find("VPN") != std::string::npos;
    engine::Log::Info(std::string("[VpnChecker] VPN status: ") + (active ? "Active" : "Passive"));
    return active;
}

}  // namespace rewards
