#pragma once
// Spins of the prize wheel made on this device, kept in a saved file.

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace meta {

struct SpinData {
    int SpinAmount = 0;
    CHROMA_RECORD(SpinData, SpinAmount)
};

class SpinDataSO : public Norra::Toolbox::SavedObjectBaseSO<SpinData> {
public:
    int SpinAmount() const { return SavedData().SpinAmount; }
    // Stores and saves.
    void SetSpinAmount(int value) {
        SavedData().SpinAmount = value;
        SaveManual();
    }
};

}  // namespace meta
