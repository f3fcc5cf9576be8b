/*
 * Stands in for a companion app that a game hands over to and gets an identity back from. HandOver
 * pauses the game, shows an overlay card for a given time, then returns an intent with the user
 * and device ids and resumes the game. The ids come from the device description where it has them,
 * otherwise from a small JSON file made on first need. The screen is one shared overlay, built by
 * Get and afterwards only shown or hidden.
 */
#include "platform/services/DesktopCompanionApp.h"

#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/json/Record.h"
#include "platform/render/Art.h"
#include "platform/services/DesktopDevice.h"
#include "platform/services/StandInUi.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace services {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

namespace {
// May be empty, before the first Get for example, so users of Find test for null.
engine::Ref<DesktopCompanionScreen> g_screen;

constexpr Color kViolet = Color::FromHex(0x2A1B5C);
constexpr Color kMint = Color::FromHex(0x4FE3B0);
constexpr Color kSoft = Color::FromHex(0xC9C3E6);

// The layout of the identity file; either id may be empty, and Identity then fills it in.
struct KeptIdentity {
    std::string userId;
    std::string deviceId;
    CHROMA_RECORD(KeptIdentity, userId, deviceId)
};

// Eight bytes give 16 hex digits after the prefix, high half first: the byte 0x4F becomes "4f".
std::string RandomId(const char* prefix) {
    static const char* digits = "0123456789abcdef";
    std::string id = prefix;
    for (std::uint8_t byte : crypto::RandomBytes(8)) {
        id += digits[byte >> 4];
        id += digits[byte & 15];
    }
    return id;
}

}  // namespace

// Never builds the screen, unlike Get, so hiding does not create one just to hide it.
DesktopCompanionScreen* DesktopCompanionScreen::Find() { return g_screen.Get(); }

DesktopCompanionScreen* DesktopCompanionScreen::Get() {
    return standin::Overlay(g_screen, ObjectName, SortingOrder, [](auto& screen) { screen.Build(); });
}

void DesktopCompanionScreen::Build() {
    // The companion's hand-over activity is transparent: the game shows through a dim veil, with
    // the companion's card in the middle. Touches are not caught, so scripted input goes on.
    SceneObject* panel = ui::NewUIObject("Panel", Owner());
    ui::RectTransform::Of(panel)->Stretch();
    auto* veil = panel->AddBehaviour<ui::Image>();
    veil->SetColor(Color::Black().WithAlpha(0.55f));
    veil->raycastTarget = false;
    SceneObject* card = standin::Picture(panel, "Card", render::Art::RoundedPanel(), {0, 0}, {900, 1000}, kViolet)->Owner();
    // Three discs share one centre. The smallest has the card's colour and turns the middle one
    // into a ring 40 wide.
    standin::Picture(card, "Halo", render::Art::Disc(), {0, 250}, {380, 380}, kMint.WithAlpha(0.15f));
    standin::Picture(card, "Coin", render::Art::Disc(), {0, 250}, {240, 240}, kMint);
    standin::Picture(card, "CoinInner", render::Art::Disc(), {0, 250}, {160, 160}, kViolet);
    standin::Text(card, "Mark", "P", 100, {0, 250}, kMint, 960, true, 100 * 3);
    standin::Text(card, "Brand", "Plumo Rewards", 84, {0, -20}, Color::White(), 960, true, 84 * 3);
    // Both labels start empty and are kept, because Show fills them in for each hand-over.
    headlineLabel_ = standin::Text(card, "Headline", "", 50, {0, -150}, Color::White(), 960, false, 50 * 3);
    detailLabel_ = standin::Text(card, "Detail", "", 36, {0, -250}, kSoft, 960, false, 36 * 3);
    // Dots at x = -70, 0 and 70 with alpha 0.4, 0.7 and 1.0.
    for (int i = 0; i < 3; ++i)
        standin::Picture(card, "Dot" + std::to_string(i), render::Art::Disc(), {-70.0f + 70.0f * i, -380}, {32, 32},
                         kMint.WithAlpha(0.4f + 0.3f * i));
    panel_ = panel;
    // Built hidden: Get alone shows nothing until Show is called.
    panel->SetActive(false);
}

void DesktopCompanionScreen::Show(const std::string& headline, const std::string& detail) {
    headline_ = headline;
    if (auto* label = headlineLabel_.Get()) label->SetText(headline);
    if (auto* label = detailLabel_.Get()) label->SetText(detail);
    if (auto* panel = panel_.Get()) panel->SetActive(true);
}

void DesktopCompanionScreen::Hide() {
    if (auto* panel = panel_.Get()) panel->SetActive(false);
}

bool DesktopCompanionScreen::IsShown() const {
    auto* panel = panel_.Get();
    return panel && panel->ActiveSelf();
}

CompanionIdentity DesktopCompanionApp::Identity() {
    const DeviceCompanion& described = DesktopDevice::Current().companion;
    // When the description has both ids, the file is neither read nor made.
    if (!described.userId.empty() && !described.deviceId.empty()) return {described.userId, described.deviceId};
    const auto file = engine::Application::PersistentDataPath() / "plumo-companion.json";
    KeptIdentity kept;
    if (auto text = engine::Files::ReadAllText(file)) {
        try {
            kept = records::FromJson<KeptIdentity>(*text);
        } catch (const records::JsonError& e) {
            engine::Log::Warning("[PlumoCompanion] The kept identity " + file.string() + " is not usable (" + e.what() +
                                 "); making a new one");
            // Moved away before the new identity is written to the same path, so the unreadable
            // content is kept. The reset drops anything half read.
            engine::Files::MoveAside(file, "unreadable");
            kept = {};
        }
    }
    bool made = false;
    // Only a missing id is made, so a file with one of them keeps it, and the file is written only
    // if something was added.
    if (kept.userId.empty()) kept.userId = RandomId("u-"), made = true;
    if (kept.deviceId.empty()) kept.deviceId = RandomId("d-"), made = true;
    if (made) engine::Files::WriteAllTextAtomic(file, records::ToJson(kept));
    // Decided for each id alone: a description with just a user id gives that one together with
    // the kept device id.
    return {described.userId.empty() ? kept.userId : described.userId,
            described.deviceId.empty() ? kept.deviceId : described.deviceId};
}

// Runs in two steps through later: the first with delay 0, so nothing happens inside this call,
// the second after the given seconds. The lambdas capture by copy because both run after this
// function has returned.
void DesktopCompanionApp::HandOver(const Intent& intent, double seconds, std::function<void(Intent)> bringBack,
                                   std::function<void(std::function<void()>, double)> later) {
    auto bundle = intent.GetStringExtra("bundle_id");
    auto activity = intent.GetStringExtra("activity_name");
    // Both extras are needed to address the intent back; a missing or empty one means no identity
    // is returned.
    bool complete = bundle && !bundle->empty() && activity && !activity->empty();
    later(
        [=] {
            engine::World::Current().SetApplicationPaused(true);
            if (auto* screen = DesktopCompanionScreen::Get()) {
                if (complete) screen->Show("Signing you in...", "Your rewards follow you back to the game");
                else screen->Show("This game did not say who it is", "No rewards for this session");
            }
            if (!complete)
                engine::Log::Warning("[PlumoCompanion] The hand-over intent lacks \"bundle_id\" or \"activity_name\"; "
                                     "the game comes back without an identity");
            later(
                [=] {
                    // Find instead of Get: if the screen has gone meanwhile, there is nothing to
                    // hide.
                    if (auto* screen = DesktopCompanionScreen::Find()) screen->Hide();
                    if (complete) {
                        CompanionIdentity identity = Identity();
                        Intent back;
                        back.SetClassName(*bundle, *activity);
                        back.PutExtra("USER_ID", identity.userId);
                        back.PutExtra("DEVICE_ID", identity.deviceId);
                        // Delivered while the game is still paused, so the intent is there before
                        // the game resumes.
                        bringBack(std::move(back));
                    }
                    // Stands outside the condition, as an incomplete hand-over must end the pause
                    // too.
                    engine::World::Current().SetApplicationPaused(false);
                },
                seconds);
        },
        0);
}

}  // namespace services
