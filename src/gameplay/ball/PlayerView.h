#pragma once
// The ball's colour and picture. The colour index runs over PlayerColors; colorTags and each
// skin's SkinColors are parallel to it.

#include <string>
#include <vector>

#include "gameplay/data/SingleColor.h"
#include "state/SkinDataSO.h"
#include "platform/engine/Behaviour.h"
#include "platform/render/SpriteRenderer.h"

namespace gameplay {

struct ColoredSkin {
    std::vector<render::SpritePtr> SkinColors;
};

class PlayerView : public engine::Behaviour {
public:
    SkinDataSO* skinDataSO = nullptr;
    engine::Ref<render::SpriteRenderer> spriteRenderer;
    std::vector<SingleColor> PlayerColors;
    // Scratch list the obstacle spawner writes when it picks a changer colour.
    std::vector<SingleColor> AvailableColors;
    int SkinIndex = 0;
    std::vector<std::string> colorTags;
    std::vector<ColoredSkin> coloredSkins;

    std::string PlayerColorName;
    render::SpritePtr PlayerColorSprite;
    SingleColor PlayerColor = SingleColor::None;

    // Takes the saved skin (skin 0, with a warning, when the saved index has no skin) and a
    // random colour.
    void Awake() override;

    void ChangePlayerColor(int index);
    bool IsColorTag(const std::string& colorTagName) const;
    // The colour index of a colour, or -1.
    int ColorIndexOf(SingleColor color) const;
};

}  // namespace gameplay
