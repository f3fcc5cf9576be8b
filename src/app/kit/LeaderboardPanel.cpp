/*
 * Builds the leaderboard list and the menu panel around it, and feeds them the saved computer
 * players and the run's best score. One behaviour on the canvas prepares the players when the menu
 * opens, and another on the panel refreshes the real player each time the panel is shown. The
 * first showing builds the board through Init, and later ones only update the main player's score.
 * Both skip their work while the saved data is not live.
 */
#include "app/kit/LeaderboardPanel.h"

#include <algorithm>
#include <cmath>

#include "app/gameplay/RunAssets.h"
#include "app/kit/KitAssets.h"
#include "app/scenes/UiKit.h"
#include "platform/engine/Log.h"
#include "platform/ui/BackKey.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"

namespace app {

using engine::SceneObject;
using engine::Vector2;
using Norra::Toolbox::FakeLeaderboardManager;
using Norra::Toolbox::FakePlayer;
using Norra::Toolbox::PlayerCard;
using render::Palette;

namespace {
constexpr float kCardHeight = 104;

// A round medal, light in the middle with a darker rim.
render::SpritePtr Medal(render::Color32 face) {
    // With a side of 96 the centre is 47.5, the outer radius 47 and the rim starts at 39, which
    // leaves a ring 8 pixels wide.
    constexpr int kSide = 96;
    auto texture = std::make_shared<render::Texture>(kSide, kSide, "Medal");
    const float centre = (kSide - 1) / 2.f, outer = kSide / 2.f - 1, rim = outer - 8;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x - centre, y - centre);
            // The rim has a flat 0.7 shade; inside it the shade falls with y, from 1 in row 0 to
            // about 0.85 in row 95.
            const float shade = d > rim ? 0.7f : 1.f - 0.15f * (y / float(kSide));
            render::Color32 c{static_cast<uint8_t>(face.r * shade), static_cast<uint8_t>(face.g * shade),
                              static_cast<uint8_t>(face.b * shade), 255};
            // Fades the edge over one pixel to avoid a jagged outline: a distance of 46.5 gives
            // full alpha, 47 gives 127 and 47.5 gives 0.
            c.a = static_cast<uint8_t>(255 * std::clamp(outer - d + 0.5f, 0.f, 1.f));
            texture->SetPixel(x, y, c);
        }
    return render::Sprite::Create(texture);
}

const std::vector<render::SpritePtr>& Medals() {
    // Drawn on the first call and shared from then on, so the pixel loops run once per medal.
    static const std::vector<render::SpritePtr> medals{Medal({255, 200, 61, 255}), Medal({200, 206, 218, 255}),
                                                       Medal({214, 137, 82, 255})};
    return medals;
}

// One card: a medal or the place on the left, the nick, the score on the right.
engine::PrefabFunction CardPrefab(engine::Color fill) {
    // The colour is captured by value because the returned function is kept in a template and runs
    // after this call has ended.
    return [fill](SceneObject& root) {
        auto* rect = ui::RectTransform::Of(&root);
        rect->SetSizeDelta({900, kCardHeight});
        auto* back = root.AddBehaviour<ui::Image>();
        back->SetSprite(render::Art::RoundedPanel());
        back->type = ui::Image::Type::Sliced;
        back->SetColor(fill);
        back->raycastTarget = false;
        auto* card = root.AddBehaviour<PlayerCard>();
        // The badge and the place text share one spot, so a card is meant to show one of them at a
        // time.
        card->badgeIcon = uikit::MakeImage(&root, "Badge", nullptr, {-380, 0}, {76, 76});
        card->orderText = uikit::MakeLabel(&root, "Order", "", 40, {-380, 0}, {130, 0});
        card->nameText = uikit::MakeLabel(&root, "Name", "", 42, {-60, 0}, {480, 0});
        card->nameText->SetAlignment(ui::TextAlignment::Left);
        card->scoreText = uikit::MakeLabel(&root, "Score", "", 42, {330, 0}, {200, 0});
        card->scoreText->SetColor(Palette::Star);
        card->scoreText->SetBold(true);
    };
}

// Keeps the computer players and raises their scores once a day, when the menu opens.
class LeaderboardDay : public engine::Behaviour {
public:
    Norra::Toolbox::FakePlayersData* data = nullptr;

    void Awake() override {
        // Players that are not live yet must not be changed, as their saved state has not been
        // read.
        if (!data || !data->IsLive()) return;
        data->KeepPlayers();
        // The day is passed as calendar text, so what counts is a change of local date, not 24
        // hours gone by.
        data->AddRandomScoreOnNewDay(LocalDay());
    }
};

// Shows the board with the real player's best score whenever the panel is shown.
class MenuLeaderboard : public engine::Behaviour {
public:
    engine::Ref<FakeLeaderboardManager> board;
    Norra::Toolbox::FakePlayersData* data = nullptr;

    void OnEnable() override {
        // Also covers an enable that comes before the board and data have been assigned.
        if (!board || !data || !data->IsLive()) return;
        // A score record that is not live counts as a best score of 0, so the board can still be
        // shown.
        const int best = GetRunAssets().scoreDataSO->IsLive() ? GetRunAssets().scoreDataSO->BestScore() : 0;
        // A missing main card means Init has not run. Opened first with a best of 12, the board is
        // built with 12; reopened after a run of 20, it only gets the new score.
        if (!board->MainCard()) board->Init(FakePlayer(kMainPlayerNick, best));
        else board->UpdateMainPlayerScore(best);
    }
};
}  // namespace

FakeLeaderboardManager* MakeLeaderboardList(SceneObject* parent, Vector2 position, Vector2 size,
                                            Norra::Toolbox::FakePlayersData* data) {
    SceneObject* content = uikit::MakeVerticalScroll(parent, "Leaderboard", position, size);
    // The board sits on the viewport and the templates are given the viewport too, which keeps
    // them apart from the content that the layout group arranges.
    SceneObject* viewport = content->Parent();
    auto* list = content->AddBehaviour<ui::VerticalLayoutGroup>();
    list->spacing = 14;
    list->padding = {0, 0, 10, 10};
    list->childAlignment = ui::TextAnchor::UpperCenter;

    auto* board = viewport->AddBehaviour<FakeLeaderboardManager>();
    board->content = content;
    board->cardTemplate = engine::MakeTemplate("PlayerCard", CardPrefab(Palette::Panel), viewport);
    board->mainPlayerCardTemplate = engine::MakeTemplate("MainPlayerCard", CardPrefab(Palette::Blue), viewport);
    board->badgeSprites = Medals();
    board->fakePlayersData = data;
    return board;
}

void AddMenuLeaderboard(SceneObject* canvas, meta::MenuUIController* menu) {
    // Placed on the canvas, not on the panel, so the daily rise depends on the menu opening and
    // not on the player looking at the board.
    canvas->AddBehaviour<LeaderboardDay>()->data = GetKitAssets().fakePlayersData;
    SceneObject* panel = uikit::MakePanel(canvas, "LeaderboardPanel");
    uikit::MakeBackdrop(panel, "Background", Palette::Background, true);
    uikit::MakeLabel(panel, "Title", "LEADERBOARD", 96, {0, 800})->SetBold(true);
    auto* shown = panel->AddBehaviour<MenuLeaderboard>();
    shown->data = GetKitAssets().fakePlayersData;
    shown->board = MakeLeaderboardList(panel, {0, 20}, {960, 1330}, shown->data);
    ui::Button* back =
        uikit::MakeIconButton(panel, "LeaderboardBackBtn", "BACK", render::Icon::Back, {0, -800}, {600, 140}, Palette::Blue);
    // The panel is hidden before the menu controller takes over, so the two are not shown
    // together.
    back->onClick.AddConfigured(menu, [menu, panel] {
        panel->SetActive(false);
        menu->OnReturnMenuBtnClicked();
    });
    back->Owner()->AddBehaviour<ui::BackKeyTarget>();
    // Hidden only after it is fully wired; the open button's SetActive then triggers OnEnable,
    // which fills the board.
    panel->SetActive(false);

    ui::Button* open = uikit::MakeButton(menu->menuPanel.Get(), "LeaderboardBtn", "TOP 100", {-330, 830}, {300, 110},
                                         Palette::Yellow);
    open->onClick.AddConfigured(menu, [menu, panel] {
        if (menu->onClickedButton) menu->onClickedButton->Invoke();
        menu->menuPanel->SetActive(false);
        panel->SetActive(true);
    });
}

}  // namespace app
