/*
 * Builds a star-rating card once, hidden, and then reuses it for each question. Show stores the
 * callback and reveals the card; the star buttons and "Not now" all end in Answer, which hides the
 * card and passes on the number.
 */
#include "platform/services/DesktopReviewCard.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/render/Art.h"
#include "platform/services/StandInUi.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace services {

using engine::Color;
using engine::SceneObject;

namespace {
engine::Ref<DesktopReviewCard> g_card;
constexpr Color kInk = Color::FromHex(0x1E1E28);
constexpr Color kMuted = Color::FromHex(0x6B7090);
constexpr Color kStar = Color::FromHex(0xFFC83D);
}  // namespace

DesktopReviewCard* DesktopReviewCard::Get() {
    return standin::Overlay(g_card, ObjectName, SortingOrder, [](auto& card) { card.Build(); });
}

void DesktopReviewCard::Build() {
    card_ = ui::NewUIObject("Card", Owner());
    ui::RectTransform::Of(card_)->Stretch();
    auto* shade = card_->AddBehaviour<ui::Image>();
    shade->SetColor(Color::Black().WithAlpha(0.45f));
    shade->raycastTarget = true;
    ui::Image* panel = standin::Picture(card_, "Panel", render::Art::RoundedPanel(), {0, 0}, {820, 560}, Color::White(), true);
    SceneObject* p = panel->Owner();
    const std::string product = engine::Application::ProductName();
    // Cuts the name at the first " - ", so "Game - Test" gives "Game"; without a separator find
    // returns npos and the whole name is kept.
    const std::string title = product.substr(0, product.find(" - "));
    standin::Text(p, "Title", "Enjoying " + title + "?", 54, {0, 190}, kInk, 760, true);
    standin::Text(p, "Prompt", "Rate the game: tap a star.", 38, {0, 110}, kMuted, 760);
    for (int i = 1; i <= 5; ++i) {
        // Centres the row on the third star: x runs -280, -140, 0, 140, 280, which leaves 30
        // between stars 110 wide.
        ui::Button* star = standin::Button(p, "ReviewStar" + std::to_string(i), render::Art::Star(), {(i - 3) * 140.0f, -10},
                                           {110, 110}, kStar, [this, i] { Answer(i); });
        (void)star;
    }
    ui::Button* later = standin::Button(p, NotNowButtonName, render::Art::RoundedPanel(), {0, -190}, {360, 100},
                                        Color::FromHex(0xE6E8F2), [this] { Answer(0); });
    standin::Text(later->Owner(), "Caption", "Not now", 40, {0, 0}, kInk, 360, true);
    card_->SetActive(false);
}

void DesktopReviewCard::Show(std::function<void(int)> done) {
    // Otherwise the earlier caller's callback would be overwritten and never get an answer.
    if (IsShown()) Answer(0);
    done_ = std::move(done);
    card_->SetActive(true);
}

bool DesktopReviewCard::IsShown() const { return card_ && card_->ActiveSelf(); }

void DesktopReviewCard::Answer(int stars) {
    if (!IsShown()) return;
    card_->SetActive(false);
    // The callback is taken out and cleared before it runs, so it may call Show again without its
    // new callback being lost. A second press finds the card hidden and does nothing.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(stars);
}

}  // namespace services
