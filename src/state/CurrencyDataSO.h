#pragma once
// The star balance, kept in a saved file. No lower bound is enforced: an edited save may hold a
// negative balance, which is shown as it is.

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"
#include "toolbox/events/GameEvent.h"

namespace meta {

struct CurrencyData {
    int StarAmount = 0;
    CHROMA_RECORD(CurrencyData, StarAmount)
};

class CurrencyDataSO : public Norra::Toolbox::SavedObjectBaseSO<CurrencyData> {
public:
    Norra::Toolbox::GameEvent* onStarAmountChanged = nullptr;

    int StarAmount() const { return SavedData().StarAmount; }
    // Stores the balance, raises onStarAmountChanged, then saves the file.
    void SetStarAmount(int value) {
        SavedData().StarAmount = value;
        if (onStarAmountChanged) onStarAmountChanged->Invoke();
        SaveManual();
    }
};

}  // namespace meta
