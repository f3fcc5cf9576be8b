#include "app/scenes/ArtWarmUp.h"

#include "app/scenes/WheelPanel.h"
#include "platform/audio/SoundBank.h"
#include "platform/render/Art.h"
#include "platform/render/Font.h"
#include "platform/render/Painter.h"

namespace app {

using render::Art;

namespace {
// The game's pictures, those of the first screens first: the start-up cards and popups, the
// loading scene, the menu and its wheel, then the run's and the shop's.
std::vector<std::shared_ptr<render::Texture>> PicturesByNeed() {
    std::vector<render::SpritePtr> sprites = {Art::ColorRing(), Art::RoundedPanel(), Art::Ball(0, 0), Art::Disc()};
    for (int icon = 0; icon <= static_cast<int>(render::Icon::Wheel); ++icon)
        sprites.push_back(Art::IconSprite(static_cast<render::Icon>(icon)));
    sprites.insert(sprites.end(), {Art::Toggle(true), Art::Toggle(false), Art::Star(), Art::ColorChanger()});
    std::vector<std::shared_ptr<render::Texture>> textures;
    for (const auto& sprite : sprites) textures.push_back(sprite->texture);
    for (auto& texture : WheelPictures()) textures.push_back(std::move(texture));
    for (int skin = 0; skin < Art::SkinCount(); ++skin)
        for (int color = 0; color < render::Palette::Count; ++color) textures.push_back(Art::Ball(skin, color)->texture);
    return textures;
}
}  // namespace

void WarmUpAhead() {
    static bool started = false;
    if (started) return;
    started = true;
    using audio::Sound;
    render::Font::FindDefaultsAhead();
    audio::SoundBank::MakeAhead({Sound::Music, Sound::ButtonClick, Sound::Tap, Sound::Fail, Sound::Star, Sound::ColorChange});
    // Pictures are painted on their first draw; where anything is drawn, a worker paints them
    // ahead of it. With painting off (nothing is ever shown) they are left as they are.
    if (render::Painter::Enabled()) render::PaintAhead(PicturesByNeed());
}

}  // namespace app
