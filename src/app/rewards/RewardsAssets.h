#pragma once
// The data assets of the companion integration: the identity, the report endpoint, the
// invitation's settings, the in-game timer, the score checkpoints, the play count and their
// channels. Made on first use, found by name afterwards; the saved ones are initialised when made
// (and again by the first scene's save manager).

#include <vector>

#include "toolbox/saving/SavedObjectBase.h"
#include "rewards/FirebaseScoreCheckpointDataSO.h"
#include "rewards/PlayDataSO.h"
#include "state/PlayerTokenData.h"
#include "rewards/PlumoAppRedirectionData.h"
#include "rewards/PlumoPostRequestData.h"
#include "rewards/PlumoTimer.h"
#include "rewards/PlumoUser.h"
#include "rewards/ScoreStringEventParameter.h"
#include "toolbox/events/GameEvent.h"

namespace app {

struct RewardsAssets {
    rewards::PlumoUser* plumoUser;
    rewards::PlayerTokenData* playerTokenData;
    rewards::PlumoPostRequestData* plumoPostRequestData;
    rewards::PlumoAppRedirectionData* plumoAppRedirectionData;
    rewards::PlumoTimer* plumoTimer;
    rewards::FirebaseScoreCheckpointDataSO* firebaseScoreCheckpointDataSO;
    rewards::PlayDataSO* playDataSO;
    // The run's score as the analytics text parameter "score_text" ("0042").
    rewards::ScoreStringEventParameter* scoreStringEventParameter;
    Norra::Toolbox::GameEvent* onSetPlayerTokenType;
    Norra::Toolbox::GameEvent* onUserTypeChange;
    Norra::Toolbox::GameEvent* onOpenPlumoAppRedirectionPopup;
    Norra::Toolbox::GameEvent* onPlumoAppRedirectionPopupHide;
    Norra::Toolbox::GameEvent* onFirebaseTargetReached;
    // The start-up's channel that starts the outside services.
    Norra::Toolbox::GameEvent* triggerSdkInit;

    // The saved objects, in the order the save manager initialises them.
    std::vector<Norra::Toolbox::SavedObjectBase*> SavedObjects() const;
};

RewardsAssets GetRewardsAssets();

}  // namespace app
