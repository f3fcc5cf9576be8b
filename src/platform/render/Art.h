#pragma once
// The game's pictures, all drawn in code: the palette of the four colours, the ball in each of
// its skins, the star, the colour changer, and the shapes and icons of the user interface.
// Pictures are drawn on first use and kept.

#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace render {

// Colours that read well on the dark background. Indices follow Blue, Green, Red, Yellow.
struct Palette {
    static constexpr engine::Color Blue = engine::Color::FromHex(0x2F9BFF);
    static constexpr engine::Color Green = engine::Color::FromHex(0x3DDC84);
    static constexpr engine::Color Red = engine::Color::FromHex(0xFF4D6D);
    static constexpr engine::Color Yellow = engine::Color::FromHex(0xFFD23F);
    static constexpr engine::Color Background = engine::Color::FromHex(0x16161E);
    static constexpr engine::Color Panel = engine::Color::FromHex(0x262635);
    static constexpr engine::Color Text = engine::Color::FromHex(0xF4F4F8);
    static constexpr engine::Color Star = engine::Color::FromHex(0xFFC83D);
    static constexpr int Count = 4;
    // One of the four by index; white for any other index.
    static engine::Color Of(int index);
};

enum class Icon { Pause, Play, Retry, Home, Settings, MusicOn, MusicOff, SoundOn, SoundOff, Shop, Close, Lock, Video, Back, Wheel };

class Art {
public:
    static constexpr int BallPixels = 128;  // a ball sprite is one world unit across

    static int SkinCount();
    static const std::string& SkinName(int skin);
    // The ball in skin `skin` and palette colour `colorIndex` (skins and colours wrap around).
    static SpritePtr Ball(int skin, int colorIndex);
    static SpritePtr Star();
    // A ball split in four quarters of the four colours.
    static SpritePtr ColorChanger();
    // White pictures for the UI, tinted by their image's colour.
    static SpritePtr RoundedPanel();  // nine-sliced
    static SpritePtr Disc();
    static SpritePtr IconSprite(Icon icon);
    // The game's mark: a ring of four quarters in the four colours, with gaps between them.
    static SpritePtr ColorRing();
    // A switch in full colour, twice as wide as tall: knob right on green, or left on grey.
    static SpritePtr Toggle(bool on);
};

}  // namespace render
