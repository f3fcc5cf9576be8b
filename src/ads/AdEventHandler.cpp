/*
 * Keeps one callback slot for each kind of ad ending and defers the call through the scene's
 * AdEventRaiser. Setting an action replaces the one held for that kind; raising hands Schedule a
 * pointer to the slot, not the action in it.
 */
#include "ads/AdEventHandler.h"

#include "ads/AdEventRaiser.h"
#include "platform/engine/Log.h"

namespace ads {

using engine::Log;

void AdEventHandler::SetInterstitialCompletedAction(AdAction action) {
    Log::Info("[AdEventHandler] Set Interstitial completed action");
    onInterstitialAdCompleted = std::move(action);
}

void AdEventHandler::SetRewardedCompletedAction(AdAction action) {
    Log::Info("[AdEventHandler] Set Rewarded completed action");
    onRewardedAdCompleted = std::move(action);
}

void AdEventHandler::SetRewardedFailedAction(AdAction action) {
    Log::Info("[AdEventHandler] Set Rewarded failed action");
    onRewardedAdFailed = std::move(action);
}

void AdEventHandler::RaiseInterstitialAdCompleteEvent() {
    Schedule(&AdEventHandler::onInterstitialAdCompleted, "[AdEventHandler] Raise Interstitial completed action");
}

void AdEventHandler::RaiseRewardedAdCompleteEvent() {
    Schedule(&AdEventHandler::onRewardedAdCompleted, "[AdEventHandler] Raise Rewarded completed action");
}

void AdEventHandler::RaiseRewardedAdFailedEvent() {
    Schedule(&AdEventHandler::onRewardedAdFailed, "[AdEventHandler] Raise Rewarded failed action");
}

// `logLine` is kept as a bare pointer until the deferred run, so it must be a string literal or
// live as long. Without a raiser the slot is left untouched, and its action stays for a later
// raise.
void AdEventHandler::Schedule(AdAction AdEventHandler::*slot, const char* logLine) {
    AdEventRaiser* raiser = AdEventRaiser::Instance();
    if (!raiser) {
        Log::Error(std::string("[AdEventHandler] No AdEventRaiser in the scene; dropped: ") + logLine);
        return;
    }
    // Assets live for the whole run, so `this` outlives the deferred run.
    raiser->RaiseEvent([this, slot, logLine] {
        Log::Info(logLine);
        // The slot is emptied before the call, so an action that sets a new one of its own kind
        // does not have it wiped afterwards.
        AdAction action = std::move(this->*slot);
        this->*slot = nullptr;
        if (action) action();
    });
}

}  // namespace ads
