/*
 * Builds the prize wheel from painted pictures, star labels and a controller, and wires them
 * together. Sector i means the same slice throughout: the painted pie, the label, the resting
 * angle and the payout all go by that index, so a change to one has to be made in the others.
 * AddPrizeWheel creates the parts, hands them to the SpinController, then chains the popup's
 * appearance to the star flight and the flight's arrivals to the balance's pulse. The pictures are
 * function-local statics, so the panel and WheelPictures share one set.
 */
#include "app/scenes/WheelPanel.h"

#include <cmath>
#include <memory>
#include <string>

#include "app/gameplay/Listen.h"
#include "app/scenes/Confetti.h"
#include "app/scenes/ConnectionGate.h"
#include "app/scenes/FlowAssets.h"
#include "app/scenes/BalanceCounter.h"
#include "app/scenes/MetaAssets.h"
#include "app/scenes/Motion.h"
#include "app/scenes/StarFlight.h"
#include "app/gameplay/RunPause.h"
#include "app/scenes/UiKit.h"
#include "meta/currency/StarAmountView.h"
#include "platform/render/Art.h"
#include "platform/render/Painter.h"

namespace app {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using render::Art;
using render::Palette;

namespace {
// Tied to the 45-degree steps written out below (8 x 45 = 360) and to the two sector lists;
// WheelSectorStars is indexed up to kSectors - 1 without a check.
constexpr int kSectors = 8;
constexpr int kWheelPixels = 512;
constexpr float kWheelSide = 780;
constexpr Vector2 kWheelCentre{0, 120};
constexpr float kPrizeSeconds = 2;
constexpr int kPrizeStars = 16;
constexpr float kHubSide = 150;
constexpr float kCountSeconds = 1.6f;  // about the stars' flight

// Sector i, in picture pixels (y down, angles clockwise), is centred 45 i degrees anticlockwise
// of the top.
float SectorCentreDegrees(int i) { return -90.f - 45.f * static_cast<float>(i); }

// The radii nest around a centre at 256: the disc reaches 250 and the coloured face 228, which
// leaves a 22-pixel rim for the pegs, centred on it at 239.
render::SpritePtr WheelSprite() {
    static render::SpritePtr sprite = render::Sprite::Create(render::PaintedLater(kWheelPixels, kWheelPixels, "PrizeWheel", [](render::Painter& p) {
        const float c = kWheelPixels / 2.f;
        const float r = c - 6;
        p.Fill(render::sdf::Circle({c, c}, r), render::Darker(Palette::Panel, 0.2f));
        const float face = r - 22;
        for (int i = 0; i < kSectors; ++i) {
            const Color colour = Palette::Of(i % Palette::Count);
            // A pie starts half a sector before its centre: sector 0 is centred at -90 and runs
            // from -112.5 to -67.5.
            const float from = SectorCentreDegrees(i) - 22.5f;
            p.Fill(render::sdf::Pie({c, c}, face, from, 45), [=](Vector2 at) {
                // Runs from 0 at the centre to 1 at the edge of the face, so a sector darkens
                // outwards.
                const float t = Vector2::Distance(at, {c, c}) / face;
                return render::Mix(render::Lighter(colour, 0.18f), render::Darker(colour, 0.12f), t);
            });
        }
        // A second pass, because a spoke lies on the border of two sectors and a pie filled after
        // it would cover half of it.
        for (int i = 0; i < kSectors; ++i) {
            const float a = (SectorCentreDegrees(i) - 22.5f) * engine::Mathf::Deg2Rad;
            p.Fill(render::sdf::Segment({c, c}, {c + face * std::cos(a), c + face * std::sin(a)}, 3), Palette::Background);
            // Pegs on the rim between the sectors.
            p.Fill(render::sdf::Circle({c + (r - 11) * std::cos(a), c + (r - 11) * std::sin(a)}, 6), Palette::Text);
        }
    }));
    return sprite;
}

render::SpritePtr PointerSprite() {
    static render::SpritePtr sprite = render::Sprite::Create(render::PaintedLater(96, 120, "WheelPointer", [](render::Painter& p) {
        // The darker triangle goes first; the smaller bright one on top leaves it showing as an
        // edge. The tip is the point at y = 112, facing down into the wheel.
        p.Fill(render::sdf::Polygon({{8, 10}, {88, 10}, {48, 112}}), render::Darker(Palette::Star, 0.25f));
        p.Fill(render::sdf::Polygon({{20, 18}, {76, 18}, {48, 96}}), Palette::Star);
        p.Glow(render::sdf::Circle({40, 30}, 5), Color(1, 1, 1, 0.6f), 6);
    }));
    return sprite;
}

// The cap on the wheel's axle: a gold rim, a raised face and a star; it stays still as the wheel turns.
render::SpritePtr HubSprite() {
    static render::SpritePtr sprite = render::Sprite::Create(render::PaintedLater(160, 160, "WheelHub", [](render::Painter& p) {
        const Vector2 c{80, 80};
        // Painted before the cap and 6 pixels lower, so it shows mostly beneath the rim, as a
        // shadow.
        p.Glow(render::sdf::Circle({80, 86}, 66), Color(0, 0, 0, 0.45f), 10);
        p.Fill(render::sdf::Circle(c, 70), render::Darker(Palette::Star, 0.3f));
        // The gradient spans the disc exactly: 18 is its top (80 - 62) and 124 its height. The
        // face below does the same with 32 and 96.
        p.Fill(render::sdf::Circle(c, 62), [=](Vector2 at) {
            return render::Mix(render::Lighter(Palette::Star, 0.3f), render::Darker(Palette::Star, 0.1f), (at.y - 18) / 124);
        });
        p.Fill(render::sdf::Circle(c, 48), [=](Vector2 at) {
            return render::Mix(render::Lighter(Palette::Panel, 0.25f), Palette::Panel, (at.y - 32) / 96);
        });
        p.Fill(render::sdf::Polygon(render::StarPoints({80, 82}, 32, 14)), Palette::Star);
        p.Glow(render::sdf::Circle({62, 52}, 6), Color(1, 1, 1, 0.5f), 8);
    }));
    return sprite;
}

// The stars of each sector, upright when the sector is under the pointer.
void WriteSectorStars(SceneObject* wheel) {
    for (int i = 0; i < kSectors; ++i) {
        // Here y points up and angles run anticlockwise, so the sign is the opposite of
        // SectorCentreDegrees: sector 1 is at 135 here and at -135 in the picture, up and to the
        // left in both.
        const float degrees = 90.f + 45.f * static_cast<float>(i);
        const float radius = kWheelSide * 0.33f;
        const float a = degrees * engine::Mathf::Deg2Rad;
        SceneObject* holder = ui::NewUIObject("Sector" + std::to_string(i), wheel);
        auto* rect = ui::RectTransform::Of(holder);
        rect->SetSizeDelta({200, 80});
        rect->SetAnchoredPosition({radius * std::cos(a), radius * std::sin(a)});
        // The tilt cancels the resting angle: sector 2 is turned by 90 and the wheel rests at -90
        // for it, which leaves its label level.
        holder->transform().SetLocalEulerAngles({0, 0, 45.f * static_cast<float>(i)});
        ui::TextLabel* label = uikit::MakeLabel(holder, "Stars", std::to_string(WheelSectorStars()[i]) + "<sprite=0>", 54, {0, 0},
                                                {200, 80});
        label->SetBold(true);
        label->SetColor(Palette::Background);
        label->sprites = {uikit::CaptionStar()};  // dark like the number: the gold star fades on gold
    }
}

// Also sets prizePopUpText on `spin`, which AddPrizeWheel reads for the star flight, so this has
// to run before AddStarFlight. The popup is returned inactive, with its prize text still empty.
SceneObject* MakePrizePopUp(SceneObject* panel, meta::SpinController* spin) {
    ui::Image* card = uikit::MakeImage(panel, "PrizePopUp", Art::RoundedPanel(), {0, kWheelCentre.y}, {620, 300},
                                       Palette::Panel);
    card->type = ui::Image::Type::Sliced;
    card->Owner()->AddBehaviour<GrowIn>()->from = 0.5f;
    uikit::MakeLabel(card->Owner(), "Caption", "YOU WON", 52, {0, 80})->SetBold(true);
    ui::TextLabel* text = uikit::MakeLabel(card->Owner(), "PrizeText", "", 110, {0, -35}, {600, 150});
    text->SetBold(true);
    text->SetColor(Palette::Star);
    spin->prizePopUpText = text;
    card->Owner()->SetActive(false);
    return card->Owner();
}

}  // namespace

// A negative angle turns the wheel clockwise, which brings a sector from the left of the top to
// the pointer. Entry 3, -135, brings up the sector that pays 100.
const std::vector<int>& WheelSectorAngles() {
    static const std::vector<int> angles = {0, -45, -90, -135, -180, -225, -270, -315};
    return angles;
}

// Parallel to WheelSectorAngles. The labels and the controller's rewards both come from this list,
// so the number written on a sector matches its amount.
const std::vector<int>& WheelSectorStars() {
    static const std::vector<int> stars = {25, 50, 10, 100, 30, 75, 15, 250};
    return stars;
}

// The controller is added to the panel itself, and each call adds another wheel and controller, so
// call it once per panel.
meta::SpinController* AddPrizeWheel(SceneObject* panel) {
    AddMetaSaveLoadManager(*panel->GetScene());  // saves of a menu loaded alone
    const MetaAssets meta = GetMetaAssets();
    meta::StarAmountView* counter = MakeBalanceCounter(panel, {0, 650});
    ui::Image* wheel = uikit::MakeImage(panel, "Wheel", WheelSprite(), kWheelCentre, {kWheelSide, kWheelSide});
    WriteSectorStars(wheel->Owner());
    uikit::MakeImage(panel, "Hub", HubSprite(), kWheelCentre, {kHubSide, kHubSide});
    // The centre lands at y = 120 + 390 - 10 = 500, and the tip at 448. The coloured face ends
    // near 467, so the tip reaches past the rim into the sector.
    uikit::MakeImage(panel, "Pointer", PointerSprite(), {0, kWheelCentre.y + kWheelSide / 2 - 10}, {96, 120});

    auto* spin = panel->AddBehaviour<meta::SpinController>();
    spin->spinAngles = WheelSectorAngles();
    spin->spinRewardAmounts = WheelSectorStars();
    spin->prizeUIDuration = kPrizeSeconds;
    spin->currencyDataSO = meta.currencyDataSO;
    spin->spinDataSO = meta.spinDataSO;
    spin->onClickedButton = GetFlowAssets().onClickedButton;
    spin->spinCircle = wheel->Owner();
    ui::Button* button = uikit::MakeAdButton(panel, "WheelSpinBtn", "SPIN", {0, -420}, {600, 160}, Palette::Green);
    button->onClick.AddConfigured(spin, [spin] { spin->OnStartSpinBtnClicked(); });
    spin->spinBtn = button;
    spin->prizePopUp = MakePrizePopUp(panel, spin);
    // The prize bursts into confetti and its stars fly from the popup into the balance, which
    // counts up as they land and pulses with each.
    auto* flight = AddStarFlight(panel, spin->prizePopUpText->Owner(), counter->Owner(), kPrizeStars);
    flight->data.spawnParticle = MakeConfettiTemplate(flight->Owner());
    flight->data.particleDestroyDelay = 1.8f;
    flight->data.isOnArriveEnabled = true;
    flight->onInstanceArrive.AddConfigured(counter, [pill = counter->Owner()] { Punch(pill, 1.08f, 0.12f); });
    counter->animDuration = kCountSeconds;
    // Tied to the popup being shown, so the flight needs no call of its own from the controller.
    spin->prizePopUp->AddBehaviour<OnShown>()->onShown = [flight] { flight->Begin(); };
    AddConnectionGate(*panel->GetScene());
    return spin;
}

// These are the very textures the sprites on the panel hold, so painting them ahead spares the
// panel that work.
std::vector<std::shared_ptr<render::Texture>> WheelPictures() {
    return {WheelSprite()->texture, PointerSprite()->texture, HubSprite()->texture};
}

}  // namespace app
