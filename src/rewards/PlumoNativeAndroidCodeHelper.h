#pragma once
// The bridge to the companion rewards app. At start it clears the stored identity and, when the
// companion is installed, opens the companion's hand-over activity with this game's package and
// main activity. The companion brings the game back with "USER_ID" and "DEVICE_ID" in the launch
// intent; a resume without a stored identity reads them. Also answers whether the active network
// is a VPN.

#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/services/AndroidBridge.h"
#include "state/PlayerTokenData.h"
#include "rewards/PlumoUser.h"

namespace rewards {

class PlumoNativeAndroidCodeHelper : public engine::Behaviour {
public:
    // The engine's standard player activity.
    static constexpr const char* DefaultMainActivityName = "com.chroma.engine.PlayerActivity";
    // Longer "USER_ID" or "DEVICE_ID" values are not taken as an identity.
    static constexpr std::size_t MaxIdLength = 256;

    NonOwning<PlumoUser*> plumoUser = nullptr;
    NonOwning<PlayerTokenData*> playerTokenData = nullptr;
    std::string mainActivityName = DefaultMainActivityName;

    // The companion's package identifier (a setting) and its hand-over activity.
    static std::string PlumoAppPackageName();
    static std::string PlumoAppActivityName();

    // Clears the stored identity (ResetPlumoUserData) as the scene is built, before the start-up
    // sequence raises anything that copies it.
    void Awake() override;
    // Opens the companion's hand-over when it is installed.
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Sets the stored user id, device id and country code to "" (three saves).
    void ResetPlumoUserData();
    // Starts the companion's hand-over activity; a failure is logged in red and thrown on.
    void OpenPlumoAppViaIntent();
    // Reads the identity from the launch intent, stores it and raises onSetPlayerTokenType.
    void GetPlumoData();
    /// Main thread; called before every report. Whether the active network's transports include VPN.
    bool CheckAndroidVpnConnection();

    // The intent's extras, or null when it has none.
    const services::Intent* GetExtras(const services::Intent& intent);
    std::optional<std::string> GetProperty(const services::Intent& extras, const std::string& key);

    // The transport list of a capability text ("WIFI|VPN"), or "" when it names none.
    static std::string TransportsOf(const std::string& capabilities);

private:
    bool cleared_ = false;
};

}  // namespace rewards
