#pragma once
// The skin the ball wears, kept in a saved file.

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace gameplay {

struct SkinData {
    int SkinIndex = 0;
    CHROMA_RECORD(SkinData, SkinIndex)
};

class SkinDataSO : public Norra::Toolbox::SavedObjectBaseSO<SkinData> {
public:
    int SkinIndex() const { return SavedData().SkinIndex; }
    // Stores and saves.
    void SetSkinIndex(int value) {
        SavedData().SkinIndex = value;
        SaveManual();
    }
};

}  // namespace gameplay
