/*
 * Registers one document whose name depends on the player's token type and whose parsed data goes
 * to the ad settings asset.
 */
#include "ads/AdsRemoteDocuments.h"

namespace ads {

void AddRemoteDocuments(remoteconfig::RemoteConfigController& controller, RemoteAdvertisementData* remoteAdvertisementData,
                        const rewards::PlayerTokenData* playerTokenData) {
    // A lambda rather than a fixed string, so each call reads the token type held at that moment.
    auto key = [playerTokenData] {
        const bool playToEarn =
            playerTokenData && playerTokenData->PlayerTokenType() == rewards::TokenType::play_to_earn;
        return playToEarn ? "PlayToEarnAdvertisementData" : "DefaultAdvertisementData";
    };
    controller.AddTokenDependentDocument(remoteconfig::RemoteConfigController::Typed<AdvertisementData>(
        "SetRemoteAdvertisementData", key,
        [remoteAdvertisementData](const AdvertisementData& data) { remoteAdvertisementData->SetData(data); }));
}

}  // namespace ads
