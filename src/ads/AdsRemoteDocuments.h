#pragma once
// The remote document that ads own, registered with the remote-configuration layer: the ad
// pacing document of the player's token type ("PlayToEarnAdvertisementData" for a
// play-to-earn player, "DefaultAdvertisementData" otherwise). The assets outlive the controller.

#include "ads/RemoteAdvertisementData.h"
#include "remoteconfig/documents/RemoteConfigController.h"
#include "state/PlayerTokenData.h"

namespace ads {

// playerTokenData may be absent: an organic player.
void AddRemoteDocuments(remoteconfig::RemoteConfigController& controller, RemoteAdvertisementData* remoteAdvertisementData,
                        const rewards::PlayerTokenData* playerTokenData);

}  // namespace ads
