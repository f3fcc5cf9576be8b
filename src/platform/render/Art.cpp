/*
 * Draws the game's pictures from distance functions and hands them out as shared sprites. Each
 * sprite call goes through Cached, which on a new key runs a maker that ties a painting function
 * to a texture and wraps the texture in a sprite. The painting runs when the texture is first
 * used, so what it captures has to live until then. Balls are painted in layers: the shaded body,
 * the skin's marks masked to it, then the shine. The size given to Sprite::Create is the number of
 * picture pixels in one unit.
 */
#include "platform/render/Art.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "platform/render/Painter.h"

namespace render {

using engine::Color;
using engine::Vector2;

Color Palette::Of(int index) {
    switch (index) {
        case 0: return Blue;
        case 1: return Green;
        case 2: return Red;
        case 3: return Yellow;
        default: return Color::White();
    }
}

namespace {

constexpr float kC = Art::BallPixels / 2.f;   // centre of a ball picture
// With BallPixels at 128 the centre is 64 and the radius 60, so 4 pixels stay free on each side.
constexpr float kR = kC - 4;                   // ball radius, leaving room for the rim
const Color kInk = Color::FromHex(0x1B1B26);
const Color kShine = Color(1, 1, 1, 0.85f);

// Serves both as the ball's fill and as the mask of its skin, so the two edges match.
Distance Body() { return sdf::Circle({kC, kC}, kR); }

// A shaded ball: lit from the top-left, darker towards the bottom-right.
void PaintBody(Painter& p, Color c) {
    // The light sits at (42, 38), about 34 pixels from the centre. The far rim is then 94 pixels
    // away, and 94 / 126 gives a mix of about 0.75, so the full dark colour is not reached.
    Vector2 light{kC - 22, kC - 26};
    p.Fill(Body(), [=](Vector2 at) { return Mix(Lighter(c, 0.3f), Darker(c, 0.22f), Vector2::Distance(at, light) / (2.1f * kR)); });
}

void PaintShine(Painter& p) {
    // The skin's mask is lifted first, since the shine is laid over the finished ball. The colour
    // changer shares this step although it sets no mask.
    p.ClearMask();
    p.Glow(sdf::Circle({kC - 20, kC - 24}, 9), Color(1, 1, 1, 0.55f), 10);
}

// Lines across the ball every `period` pixels, `width` wide, along x + y.
Distance Stripes(float period, float width) {
    return [=](Vector2 at) {
        // Dividing by the square root of two makes u a true length across the stripes, so period
        // and width are in pixels.
        float u = (at.x + at.y) / std::sqrt(2.f);
        float m = std::fmod(u, period);
        // fmod keeps the sign of u, so a negative remainder is moved up into the range from 0 to
        // period.
        if (m < 0) m += period;
        // Negative inside a stripe and positive outside: period 30 and width 11 give -5.5 at m =
        // 15, zero at 9.5 and 20.5, and 9.5 at m = 0.
        return std::fabs(m - period / 2) - width / 2;
    };
}

using SkinPainter = std::function<void(Painter&, Color)>;

// One entry of the skin table. `paint` adds marks over a body that is already shaded, and gets the
// ball's colour so that it can use lighter tints of it.
struct Skin {
    std::string name;
    SkinPainter paint;
};

const std::vector<Skin>& Skins() {
    // The position in this list is the skin number that Art::Ball and Art::SkinName take, so an
    // entry inserted in the middle renumbers those after it. The table is built once and not
    // changed later, which lets MakeBall keep a reference to an entry.
    static const std::vector<Skin> skins = {
        {"Classic", [](Painter&, Color) {}},
        {"Smile",
         [](Painter& p, Color) {
             p.Fill(sdf::Circle({kC - 18, kC - 10}, 7), kInk);
             p.Fill(sdf::Circle({kC + 18, kC - 10}, 7), kInk);
             // Angles turn clockwise on screen, so a sweep of 130 degrees from 25 ends at 155 and
             // is centred on 90, straight down.
             p.Fill(sdf::Intersect(sdf::Ring({kC, kC + 2}, 24, 31), sdf::Pie({kC, kC + 2}, 40, 25, 130)), kInk);
         }},
        {"Stripes", [](Painter& p, Color c) { p.Fill(Stripes(30, 11), Lighter(c, 0.55f)); }},
        {"Dots",
         [](Painter& p, Color c) {
             const Vector2 dots[] = {{40, 40}, {80, 34}, {64, 66}, {34, 78}, {92, 72}, {62, 100}, {100, 100}, {24, 52}};
             for (Vector2 d : dots) p.Fill(sdf::Circle(d, 8), Lighter(c, 0.6f));
         }},
        {"Eight",
         [](Painter& p, Color) {
             p.Fill(sdf::Circle({kC, kC}, 27), Color(0.97f, 0.97f, 0.97f));
             // The two rings overlap near the middle to form the digit: the upper one ends 2
             // pixels below the centre and the lower one starts 2.5 above it.
             p.Fill(sdf::Ring({kC, kC - 8}, 5, 10), kInk);
             p.Fill(sdf::Ring({kC, kC + 9}, 6, 11.5f), kInk);
         }},
        {"Cat",
         [](Painter& p, Color) {
             p.Fill(sdf::Circle({kC - 19, kC - 8}, 8), Color::White());
             p.Fill(sdf::Circle({kC + 19, kC - 8}, 8), Color::White());
             // Each pupil sits 2 pixels right of and 1 below the middle of its white, so both eyes
             // look the same way.
             p.Fill(sdf::Circle({kC - 17, kC - 7}, 4.5f), kInk);
             p.Fill(sdf::Circle({kC + 21, kC - 7}, 4.5f), kInk);
             p.Fill(sdf::Polygon({{kC - 6, kC + 6}, {kC + 6, kC + 6}, {kC, kC + 13}}), Color::FromHex(0xFF8FA8));
             // The two whiskers of a side start at one point and end 8 pixels above and below its
             // height.
             for (float side : {-1.f, 1.f})
                 for (float dy : {-4.f, 4.f})
                     p.Fill(sdf::Segment({kC + side * 14, kC + 14}, {kC + side * 44, kC + 14 + dy * 2}, 1.6f), kInk);
         }},
        {"Star",
         [](Painter& p, Color) {
             p.Fill(sdf::Polygon(StarPoints({kC, kC + 3}, 36, 15)), Color(1, 1, 1, 0.92f));
         }},
        {"Target",
         [](Painter& p, Color c) {
             // The body shows between radius 24 and 36 and inside 14, which gives the alternating
             // bands.
             p.Fill(sdf::Ring({kC, kC}, 36, 46), Lighter(c, 0.6f));
             p.Fill(sdf::Ring({kC, kC}, 14, 24), Lighter(c, 0.6f));
         }},
        {"Heart",
         [](Painter& p, Color) {
             const Color pink = Color::FromHex(0xFFF0F4);
             // The two lobes and the triangle become one shape before the fill, so no seams show
             // where they overlap.
             p.Fill(sdf::Union(sdf::Union(sdf::Circle({kC - 13, kC - 6}, 15), sdf::Circle({kC + 13, kC - 6}, 15)),
                               sdf::Polygon({{kC - 27, kC}, {kC + 27, kC}, {kC, kC + 30}})),
                    pink);
         }},
        {"Bolt",
         [](Painter& p, Color) {
             p.Fill(sdf::Polygon({{kC + 8, kC - 40}, {kC - 22, kC + 6}, {kC - 2, kC + 6}, {kC - 10, kC + 40},
                                  {kC + 22, kC - 8}, {kC + 2, kC - 8}}),
                    Color::FromHex(0xFFF6C8));
         }},
        {"Shades",
         [](Painter& p, Color) {
             p.Fill(sdf::RoundedRect({kC - 38, kC - 16, 32, 22}, 8), kInk);
             p.Fill(sdf::RoundedRect({kC + 6, kC - 16, 32, 22}, 8), kInk);
             p.Fill(sdf::Segment({kC - 8, kC - 10}, {kC + 8, kC - 10}, 3), kInk);
             p.Fill(sdf::Intersect(sdf::Ring({kC, kC + 6}, 18, 23), sdf::Pie({kC, kC + 6}, 30, 40, 100)), kInk);
         }},
        {"Moon",
         [](Painter& p, Color c) {
             // The circle cut away sits up and to the right, which leaves a crescent thickest at
             // the lower left.
             p.Fill(sdf::Subtract(sdf::Circle({kC - 4, kC}, 34), sdf::Circle({kC + 12, kC - 10}, 30)),
                    Color(1, 1, 1, 0.9f));
             p.Fill(sdf::Circle({kC + 26, kC + 24}, 5), Lighter(c, 0.7f));
             p.Fill(sdf::Circle({kC + 12, kC + 38}, 3.5f), Lighter(c, 0.7f));
         }},
    };
    return skins;
}

// A square picture painted on its first use (see Texture).
std::shared_ptr<Texture> NewTexture(int size, const std::string& name, std::function<void(Painter&)> paint) {
    return PaintedLater(size, size, name, std::move(paint));
}

SpritePtr MakeBall(int skin, int colorIndex) {
    const Skin& s = Skins()[static_cast<size_t>(skin)];
    // The painter may run long after this call: `s` refers to an entry of the static skin table,
    // and the colour index is copied.
    auto texture = NewTexture(Art::BallPixels, "Ball" + s.name + std::to_string(colorIndex), [&s, colorIndex](Painter& p) {
        Color c = Palette::Of(colorIndex);
        PaintBody(p, c);
        // Set before the skin is painted, since Stripes has no bounds of its own and would run
        // over the whole picture.
        p.SetMask(Body());
        s.paint(p, c);
        PaintShine(p);
    });
    return Sprite::Create(texture, Art::BallPixels);
}

SpritePtr MakeStar() {
    auto texture = NewTexture(128, "Star", [](Painter& p) {
        Vector2 c{64, 66};
        // The darker star goes down first. The one over it is 8 pixels shorter at the points and 4
        // at the notches, which leaves a rim.
        p.Fill(sdf::Polygon(StarPoints(c, 60, 26)), Darker(Palette::Star, 0.15f));
        p.Fill(sdf::Polygon(StarPoints(c, 52, 22)), [=](Vector2 at) {
            // Runs from the lighter tone at y = 10 to the plain star colour at y = 110; y = 60
            // gives an even mix.
            return Mix(Lighter(Palette::Star, 0.35f), Palette::Star, (at.y - 10) / 100);
        });
        p.Glow(sdf::Circle({50, 48}, 6), Color(1, 1, 1, 0.6f), 8);
    });
    return Sprite::Create(texture, 128);
}

SpritePtr MakeColorChanger() {
    auto texture = NewTexture(Art::BallPixels, "ColorChanger", [](Painter& p) {
        // Quarters clockwise from the top-right: blue, green, red, yellow. Angles in picture
        // coordinates turn clockwise on screen.
        for (int i = 0; i < Palette::Count; ++i)
            p.Fill(sdf::Pie({kC, kC}, kR, -90.f + 90.f * static_cast<float>(i), 90.f), Palette::Of(i));
        // Thin lines in the background colour cover the borders where the quarters meet.
        p.Fill(sdf::Segment({kC, kC - kR}, {kC, kC + kR}, 1.2f), Palette::Background);
        p.Fill(sdf::Segment({kC - kR, kC}, {kC + kR, kC}, 1.2f), Palette::Background);
        PaintShine(p);
    });
    return Sprite::Create(texture, Art::BallPixels);
}

// --- Icons, white on clear, 96 pixels square ---------------------------------------------

constexpr float kI = 96;
const Color kWhite = Color::White();

Distance Gear() {
    Distance teeth = sdf::Circle({48, 48}, 26);
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * engine::Mathf::PI / 4;
        Vector2 dir{std::cos(a), std::sin(a)};
        // A tooth starts 22 pixels from the centre, inside the disc of radius 26, so it joins the
        // wheel without a gap.
        teeth = sdf::Union(teeth, sdf::Segment(Vector2{48, 48} + dir * 22, Vector2{48, 48} + dir * 34, 7));
    }
    return sdf::Subtract(teeth, sdf::Circle({48, 48}, 11));
}

Distance Note() {
    return sdf::Union(sdf::Union(sdf::Circle({34, 70}, 11), sdf::Segment({43, 70}, {43, 18}, 4)),
                      sdf::Segment({43, 20}, {64, 30}, 4));
}

Distance Speaker() {
    return sdf::Polygon({{14, 38}, {30, 38}, {50, 20}, {50, 76}, {30, 58}, {14, 58}});
}

Distance Slash() { return sdf::Segment({18, 18}, {78, 78}, 5); }

Distance Cross(Vector2 c, float half, float width) {
    return sdf::Union(sdf::Segment(c - Vector2{half, half}, c + Vector2{half, half}, width),
                      sdf::Segment(c + Vector2{-half, half}, c + Vector2{half, -half}, width));
}

Distance IconShape(Icon icon) {
    switch (icon) {
        case Icon::Pause:
            return sdf::Union(sdf::RoundedRect({24, 18, 16, 60}, 5), sdf::RoundedRect({56, 18, 16, 60}, 5));
        case Icon::Play: return sdf::Polygon({{30, 16}, {78, 48}, {30, 80}});
        case Icon::Retry:
            // The sweep of 300 degrees from -60 leaves a gap of 60 degrees centred on the top. The
            // arrow head sits at the start of the arc, to the right of the gap.
            return sdf::Union(sdf::Intersect(sdf::Ring({48, 50}, 22, 32), sdf::Pie({48, 50}, 40, -60, 300)),
                              sdf::Polygon({{56, 6}, {80, 24}, {56, 38}}));
        case Icon::Home:
            // The door reaches down to y = 82, the lower edge of the wall, so it is open at the
            // bottom.
            return sdf::Subtract(sdf::Union(sdf::Polygon({{48, 12}, {86, 46}, {10, 46}}), sdf::RoundedRect({20, 40, 56, 42}, 3)),
                                 sdf::RoundedRect({40, 56, 16, 26}, 2));
        case Icon::Settings: return Gear();
        case Icon::MusicOn: return Note();
        // Note and slash are both white, so a wider band is cut out of the note first; the
        // narrower slash then has a clear margin on both sides.
        case Icon::MusicOff: return sdf::Union(sdf::Subtract(Note(), sdf::Segment({18, 18}, {78, 78}, 9)), Slash());
        case Icon::SoundOn:
            // Arcs that sweep 100 degrees from -50 are centred on 0, to the right of the speaker.
            return sdf::Union(Speaker(), sdf::Union(sdf::Intersect(sdf::Ring({50, 48}, 12, 18), sdf::Pie({50, 48}, 30, -50, 100)),
                                                    sdf::Intersect(sdf::Ring({50, 48}, 26, 32), sdf::Pie({50, 48}, 40, -50, 100))));
        case Icon::SoundOff: return sdf::Union(Speaker(), Cross({70, 48}, 11, 4));
        case Icon::Shop:
            // A sweep of 180 degrees from 180 keeps the upper half of the ring as the handle; the
            // lock's shackle is made the same way.
            return sdf::Union(sdf::RoundedRect({16, 34, 64, 50}, 8), sdf::Intersect(sdf::Ring({48, 36}, 12, 19), sdf::Pie({48, 36}, 30, 180, 180)));
        case Icon::Close: return Cross({48, 48}, 26, 7);
        case Icon::Lock:
            return sdf::Union(sdf::RoundedRect({20, 42, 56, 42}, 8), sdf::Intersect(sdf::Ring({48, 42}, 14, 22), sdf::Pie({48, 42}, 30, 180, 180)));
        case Icon::Video:
            return sdf::Subtract(sdf::RoundedRect({10, 20, 76, 56}, 12), sdf::Polygon({{40, 34}, {62, 48}, {40, 62}}));
        case Icon::Wheel: {
            Distance wheel = sdf::Union(sdf::Ring({48, 50}, 26, 33), sdf::Circle({48, 50}, 7));
            // Each line runs through the hub to both sides, so four of them in steps of 45 degrees
            // make eight spokes.
            for (int i = 0; i < 4; ++i) {
                const float a = static_cast<float>(i) * engine::Mathf::PI / 4;
                const Vector2 d{24 * std::cos(a), 24 * std::sin(a)};
                wheel = sdf::Union(wheel, sdf::Segment(Vector2{48, 50} - d, Vector2{48, 50} + d, 3.5f));
            }
            return sdf::Union(wheel, sdf::Polygon({{40, 6}, {56, 6}, {48, 20}}));
        }
        case Icon::Back:
            return sdf::Union(sdf::Segment({22, 48}, {76, 48}, 6),
                              sdf::Union(sdf::Segment({22, 48}, {44, 26}, 6), sdf::Segment({22, 48}, {44, 70}, 6)));
    }
    // Reached only by a value outside the enumeration, as each named icon returns above.
    return sdf::Circle({48, 48}, 30);
}

template <class Make>
SpritePtr Cached(const std::string& key, Make make) {
    // The static belongs to the template instance, so each type of `make` has its own map.
    // MakeStar and MakeColorChanger have the same type and share one, so their keys have to
    // differ. Entries are not removed, and the map has no lock, so calls belong on one thread.
    static std::map<std::string, SpritePtr> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache.emplace(key, make()).first->second;
}

}  // namespace

int Art::SkinCount() { return static_cast<int>(Skins().size()); }

const std::string& Art::SkinName(int skin) {
    int n = SkinCount();
    // The second modulo brings negative numbers into range: with 12 skins, -1 becomes 11, the last
    // one.
    return Skins()[static_cast<size_t>(((skin % n) + n) % n)].name;
}

SpritePtr Art::Ball(int skin, int colorIndex) {
    int n = SkinCount();
    // Wrapped before the key is built, so that skin 0 and skin 12 find the same sprite.
    skin = ((skin % n) + n) % n;
    colorIndex = ((colorIndex % Palette::Count) + Palette::Count) % Palette::Count;
    return Cached("ball" + std::to_string(skin) + "/" + std::to_string(colorIndex), [&] { return MakeBall(skin, colorIndex); });
}

SpritePtr Art::Star() { return Cached("star", MakeStar); }

SpritePtr Art::ColorChanger() { return Cached("changer", MakeColorChanger); }

SpritePtr Art::RoundedPanel() {
    return Cached("panel", [] {
        auto texture = NewTexture(64, "RoundedPanel", [](Painter& p) { p.Fill(sdf::RoundedRect({0, 0, 64, 64}, 22), kWhite); });
        auto sprite = Sprite::Create(texture, 100);
        // Wider than the corner radius of 22, so the round corners lie in the slices that keep
        // their shape; 12 of the 64 pixels remain between the borders.
        for (float& b : sprite->border) b = 26;
        return sprite;
    });
}

SpritePtr Art::Disc() {
    return Cached("disc", [] {
        auto texture = NewTexture(128, "Disc", [](Painter& p) { p.Fill(sdf::Circle({64, 64}, 63), kWhite); });
        return Sprite::Create(texture, 128);
    });
}

SpritePtr Art::IconSprite(Icon icon) {
    return Cached("icon" + std::to_string(static_cast<int>(icon)), [icon] {
        auto texture = NewTexture(static_cast<int>(kI), "Icon", [icon](Painter& p) { p.Fill(IconShape(icon), kWhite); });
        return Sprite::Create(texture, kI);
    });
}

SpritePtr Art::ColorRing() {
    return Cached("colorring", [] {
        auto texture = NewTexture(256, "ColorRing", [](Painter& p) {
            // A quarter sweeps 84 degrees from -87 to -3 and the next starts at 3, so the gaps are
            // 6 degrees wide. The pie's radius of 130 exceeds the ring's 124, so the ring alone
            // sets the outer edge.
            for (int i = 0; i < Palette::Count; ++i)
                p.Fill(sdf::Intersect(sdf::Ring({128, 128}, 96, 124), sdf::Pie({128, 128}, 130, -87.f + 90.f * static_cast<float>(i), 84)),
                       Palette::Of(i));
        });
        return Sprite::Create(texture, 256);
    });
}

SpritePtr Art::Toggle(bool on) {
    return Cached(on ? "toggle1" : "toggle0", [on] {
        // NewTexture makes squares only, so this calls PaintedLater itself. At 64 pixels a unit
        // the switch is two units wide and one tall.
        auto texture = PaintedLater(128, 64, on ? "ToggleOn" : "ToggleOff", [on](Painter& p) {
            p.Fill(sdf::RoundedRect({2, 4, 124, 56}, 28), on ? Palette::Green : Color::FromHex(0x4A4A5C));
            p.Fill(sdf::Circle({on ? 96.f : 32.f, 32}, 22), kWhite);
        });
        return Sprite::Create(texture, 64);
    });
}

}  // namespace render
