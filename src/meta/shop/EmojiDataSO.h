#pragma once
// How many skins were unlocked on this device; every new count is reported as "unlock_emoji".

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace meta {

struct EmojiData {
    int UnlockedEmojiAmount = 0;
    CHROMA_RECORD(EmojiData, UnlockedEmojiAmount)
};

class EmojiDataSO : public Norra::Toolbox::SavedObjectBaseSO<EmojiData> {
public:
    int UnlockedEmojiAmount() const { return SavedData().UnlockedEmojiAmount; }
    // Stores the count, reports it, then saves the file.
    void SetUnlockedEmojiAmount(int value);
};

}  // namespace meta
