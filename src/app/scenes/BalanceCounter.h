#pragma once
// The star balance in a pill, rolling to each new balance.

#include "meta/currency/StarAmountView.h"
#include "platform/engine/SceneObject.h"

namespace app {

meta::StarAmountView* MakeBalanceCounter(engine::SceneObject* parent, engine::Vector2 position,
                                         engine::Vector2 size = {420, 100});

}  // namespace app
