#include "app/scenes/ArtWarmUp.h"

#include "app/scenes/WheelPanel.h"
#include "platform/audio/SoundBank.h"
#include "platform/render/Art.h"

namespace app {

using render::Art;

void ArtWarmUp::Awake() {
    PaintWheelAhead();
    for (int skin = 0; skin < Art::SkinCount(); ++skin)
        for (int color = 0; color < render::Palette::Count; ++color)
            jobs_.emplace_back([skin, color] { Art::Ball(skin, color); });
    jobs_.emplace_back([] { Art::Star(); });
    jobs_.emplace_back([] { Art::ColorChanger(); });
    jobs_.emplace_back([] { Art::Disc(); });
    jobs_.emplace_back([] { Art::RoundedPanel(); });
    for (int icon = 0; icon <= static_cast<int>(render::Icon::Back); ++icon)
        jobs_.emplace_back([icon] { Art::IconSprite(static_cast<render::Icon>(icon)); });
    for (audio::Sound sound : {audio::Sound::Tap, audio::Sound::Fail, audio::Sound::Star, audio::Sound::ColorChange})
        jobs_.emplace_back([sound] { audio::SoundBank::Get(sound); });
}

void ArtWarmUp::Update() {
    if (next_ < jobs_.size()) jobs_[next_++]();
    else SetEnabled(false);
}

}  // namespace app
