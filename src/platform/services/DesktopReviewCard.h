#pragma once
// What the desktop in-app review stand-in shows: a small "rate the game" card over the game
// (five stars and "Not now"), on an overlay canvas of the first scene. Headless runs build the
// same objects (scripts press "ReviewStar1".."ReviewStar5" or "ReviewNotNow"); they are only not
// drawn. The game goes on under the card.
//
// Main thread; `done` runs inside the button's click, after the card has gone.

#include <functional>
#include <string>

#include "platform/engine/Behaviour.h"

namespace services {

class DesktopReviewCard : public engine::Behaviour {
public:
    static constexpr const char* ObjectName = "ReviewCard";
    static constexpr const char* NotNowButtonName = "ReviewNotNow";
    static constexpr int SortingOrder = 29000;  // over the game, under the ads' overlay

    // The card of the running world, built on first use in the first loaded scene; null while no
    // scene is loaded.
    static DesktopReviewCard* Get();

    // Shows the card; `done` gets the stars given (1 to 5), or 0 for "Not now". A card already
    // up is answered with 0 first.
    void Show(std::function<void(int stars)> done);
    bool IsShown() const;
    void Answer(int stars);

private:
    void Build();

    engine::SceneObject* card_ = nullptr;
    std::function<void(int)> done_;
};

}  // namespace services
