/*
 * SetUnlockedEmojiAmount takes the new total, not an increment, and reports the same value it
 * stores.
 */
#include "meta/shop/EmojiDataSO.h"

#include <string>

#include "meta/seams/ServiceSeams.h"

namespace meta {

void EmojiDataSO::SetUnlockedEmojiAmount(int value) {
    SavedData().UnlockedEmojiAmount = value;
    seams::SendPostRequest("unlock_emoji", value, "");
    SaveManual();
}

}  // namespace meta
