#pragma once
// The scene's entry for balance changes carried by channels (a purchase passes the negative
// price, a collected star +1).

#include "state/CurrencyDataSO.h"
#include "platform/engine/Behaviour.h"

namespace meta {

class CurrencyController : public engine::Behaviour {
public:
    CurrencyDataSO* currencyDataSO = nullptr;

    void ChangeStarAmount(int difference) { currencyDataSO->SetStarAmount(currencyDataSO->StarAmount() + difference); }
};

}  // namespace meta
