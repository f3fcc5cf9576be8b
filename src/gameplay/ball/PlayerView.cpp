/*
 * Keeps the ball's tag, colour and picture in step: ChangePlayerColor sets all three from one
 * index. Awake settles the skin before the first colour, because the picture is looked up by
 * SkinIndex.
 */
#include "gameplay/ball/PlayerView.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace gameplay {

void PlayerView::Awake() {
    SkinIndex = skinDataSO ? skinDataSO->SkinIndex() : 0;
    if (SkinIndex < 0 || SkinIndex >= static_cast<int>(coloredSkins.size())) {
        engine::Log::Warning(engine::Format("The ball has no skin {0}; it wears skin 0", SkinIndex));
        // Only this copy falls back; the index in skinDataSO is left as it was.
        SkinIndex = 0;
    }
    ChangePlayerColor(engine::Random::Range(0, static_cast<int>(PlayerColors.size())));
}

void PlayerView::ChangePlayerColor(int index) {
    // The index must fit both lists; otherwise the ball keeps its present colour, tag and picture.
    if (index < 0 || index >= static_cast<int>(PlayerColors.size()) || index >= static_cast<int>(colorTags.size())) {
        engine::Log::Error(engine::Format("The ball has no colour {0}", index));
        return;
    }
    PlayerColorName = colorTags[index];
    PlayerColor = PlayerColors[index];
    // Cleared first, so a skin with too few pictures leaves a null sprite and not the previous
    // colour's.
    PlayerColorSprite = nullptr;
    if (SkinIndex >= 0 && SkinIndex < static_cast<int>(coloredSkins.size())) {
        const auto& pictures = coloredSkins[SkinIndex].SkinColors;
        if (index < static_cast<int>(pictures.size())) PlayerColorSprite = pictures[index];
    }
    if (spriteRenderer) spriteRenderer->SetSprite(PlayerColorSprite);
}

bool PlayerView::IsColorTag(const std::string& colorTagName) const {
    return std::find(colorTags.begin(), colorTags.end(), colorTagName) != colorTags.end();
}

int PlayerView::ColorIndexOf(SingleColor color) const {
    auto it = std::find(PlayerColors.begin(), PlayerColors.end(), color);
    return it == PlayerColors.end() ? -1 : static_cast<int>(it - PlayerColors.begin());
}

}  // namespace gameplay
