/*
 * Keeps an interstitial in stock and reports how each show ends. Initialisation registers the
 * callbacks and starts the first load; a failed load schedules another with a growing delay, while
 * a hidden or undisplayable ad triggers the next load directly. Each way a show can end, including
 * a request with nothing ready, raises the completion through adEventHandler, which is what lets
 * the waiting game code continue. The handlers also keep advertisementInfo up to date for
 * listeners of the events.
 */
#include "ads/InterstitialController.h"

#include "platform/engine/Log.h"

namespace ads {

using engine::Log;

namespace {
// A response may name no network; the log then shows an empty text instead of dereferencing null.
std::string NetworkText(const NetworkResponseInfo& response) {
    return response.mediatedNetwork ? response.mediatedNetwork->ToString() : std::string();
}
std::string ErrorText(const NetworkResponseInfo& response) { return response.error ? response.error->ToString() : std::string(); }

void LogWaterfallHead(const WaterfallInfo& waterfall) {
    Log::Info("Waterfall Name: " + waterfall.name + " and Test Name: " + waterfall.testName);
    Log::Info("Waterfall latency was: " + std::to_string(waterfall.latencyMillis) + " milliseconds");
}
}  // namespace

void InterstitialController::LogWaterfallLoaded(const WaterfallInfo& waterfall) {
    LogWaterfallHead(waterfall);
    std::string description;
    for (const NetworkResponseInfo& response : waterfall.networkResponses) {
        // Assigned, not appended: each pass replaces the text before, so with three responses the
        // single line logged after the loop describes the third. With no responses that line is
        // empty.
        description = "Network -> " + NetworkText(response) + "\n...adLoadState: " + std::string(AdLoadStateName(response.adLoadState)) +
                      "\n...latency: " + std::to_string(response.latencyMillis) +
                      " milliseconds\n...credentials: " + response.CredentialsText();
        // A loaded ad's waterfall can hold networks without an error, so this part is added only
        // where there is one.
        if (response.error) description += "\n...error: " + ErrorText(response);
    }
    Log::Info(description);
}

void InterstitialController::LogWaterfallFailed(const WaterfallInfo& waterfall) {
    LogWaterfallHead(waterfall);
    // Logs inside the loop, so every network that was tried leaves its own line; a response
    // without an error ends in an empty error text.
    for (const NetworkResponseInfo& response : waterfall.networkResponses)
        Log::Info("Network -> " + NetworkText(response) + "\n...latency: " + std::to_string(response.latencyMillis) +
                  " milliseconds\n...credentials: " + response.CredentialsText() + "\n...error: " + ErrorText(response));
}

void InterstitialController::InitializeInterstitialAds() {
    if (initialized_) return;
    // Set first, so a second call cannot register the handlers again, which would raise each
    // completion twice.
    initialized_ = true;
    Log::Info("[ApplovinMAX] InitializeInterstitialAds");
    auto& sdk = Sdk().Interstitial;
    Register(sdk.OnAdLoaded, [this](const std::string& id, const AdInfo& info) { OnInterstitialLoadedEvent(id, info); });
    Register(sdk.OnAdLoadFailed,
             [this](const std::string& id, const ErrorInfo& error) { OnInterstitialLoadFailedEvent(id, error); });
    Register(sdk.OnAdDisplayed,
             [this](const std::string& id, const AdInfo& info) { OnInterstitialDisplayedEvent(id, info); });
    Register(sdk.OnAdClicked, [this](const std::string& id, const AdInfo& info) { OnInterstitialClickedEvent(id, info); });
    Register(sdk.OnAdHidden, [this](const std::string& id, const AdInfo& info) { OnInterstitialHiddenEvent(id, info); });
    Register(sdk.OnAdDisplayFailed, [this](const std::string& id, const ErrorInfo& error, const AdInfo& info) {
        OnInterstitialAdFailedToDisplayEvent(id, error, info);
    });
    Register(sdk.OnAdRevenuePaid, [this](const std::string& id, const AdInfo& info) { AdRevenuePaidEvent(id, info); });
    // Comes after the registrations, so the outcome of this first load finds its handlers in
    // place.
    LoadInterstitial();
}

void InterstitialController::LoadInterstitial() {
    Log::Info("[ApplovinMAX] LoadInterstitial");
    Sdk().LoadInterstitial(adID);
}

bool InterstitialController::IsInterstitialReady() const { return Sdk().IsInterstitialReady(adID); }

void InterstitialController::ShowInterstitial(const std::string& interstitialTag) {
    Log::Info("[ApplovinMAX] ShowInterstitial");
    if (!IsInterstitialReady()) {
        // Nothing will be displayed, so no hidden callback will follow; the completion has to be
        // raised here or the caller would wait for good.
        if (adEventHandler) adEventHandler->RaiseInterstitialAdCompleteEvent();
        return;
    }
    // Medium and tag are recorded before the pre-show event and the SDK call, so listeners to the
    // show's events can tell where the ad was asked for.
    if (advertisementInfo) {
        advertisementInfo->SetAdMedium(interstitialTag);
        advertisementInfo->SetAdTag(interstitialTag);
    }
    // Raised only when an ad is ready, just before the SDK takes over.
    Raise(onInterstitialAdPreShow);
    Sdk().ShowInterstitial(adID, interstitialTag, "");
}

void InterstitialController::AdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) {
    BaseAdController::AdRevenuePaidEvent(adUnitId, adInfo);
    Raise(onInterstitialAdRevenuePaid);
}

void InterstitialController::OnInterstitialLoadedEvent(const std::string&, const AdInfo& adInfo) {
    Log::Info("[ApplovinMAX] OnInterstitialLoadedEvent");
    if (adInfo.waterfall) LogWaterfallLoaded(*adInfo.waterfall);
    if (advertisementInfo) {
        advertisementInfo->SetAdInfo(adInfo);
        // Clears the medium left by the previous show; the next ShowInterstitial sets it again.
        advertisementInfo->SetAdMedium(kNotSet);
    }
    Raise(onInterstitialAdLoaded);
    // A success ends the run of failures, so the next failed load waits 2 s again.
    _retryAttempt = 0;
}

void InterstitialController::OnInterstitialLoadFailedEvent(const std::string&, const ErrorInfo& errorInfo) {
    Log::Info("[ApplovinMAX] OnInterstitialLoadFailedEvent");
    if (errorInfo.waterfall) LogWaterfallFailed(*errorInfo.waterfall);
    if (advertisementInfo) {
        advertisementInfo->SetErrorInfo(errorInfo);
        advertisementInfo->SetAdMedium(kNotSet);
    }
    Raise(onInterstitialAdLoadFailed);
    // Counted before the delay is computed, so the first failure waits 2 s, not 1. On the third in
    // a row the count goes from 2 to 3 and the wait is 8 s; from the sixth on it stays at 64 s.
    _retryAttempt = _retryAttempt + 1;
    Invoke(kLoadInterstitial, [this] { LoadInterstitial(); }, RetryDelay(_retryAttempt));
}

// Only announces the start of the show. The completion waits for the hidden or the
// failed-to-display callback.
void InterstitialController::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {
    Log::Info("[ApplovinMAX] OnInterstitialDisplayedEvent");
    Raise(onInterstitialAdDisplayed);
}

void InterstitialController::OnInterstitialAdFailedToDisplayEvent(const std::string&, const ErrorInfo& errorInfo,
                                                                  const AdInfo& adInfo) {
    Log::Info("[ApplovinMAX] OnInterstitialAdFailedToDisplayEvent");
    // For the caller a failed display ends the show just as a closed ad does, so the same
    // completion is raised and the game is not held up.
    if (adEventHandler) adEventHandler->RaiseInterstitialAdCompleteEvent();
    if (advertisementInfo) {
        advertisementInfo->SetAdInfo(adInfo);
        advertisementInfo->SetErrorInfo(errorInfo);
    }
    Raise(onInterstitialAdFailedToDisplay);
    // Replaces the ad that could not be displayed, without the retry delay, which is for failed
    // loads.
    LoadInterstitial();
}

void InterstitialController::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {
    Log::Info("[ApplovinMAX] OnInterstitialClickedEvent");
    Raise(onInterstitialAdClicked);
}

void InterstitialController::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
    Log::Info("[ApplovinMAX] OnInterstitialHiddenEvent");
    // Closing the ad is the normal end of a show, so the caller's completion is raised here, ahead
    // of the hidden event and the next load.
    if (adEventHandler) adEventHandler->RaiseInterstitialAdCompleteEvent();
    Raise(onInterstitialAdHidden);
    LoadInterstitial();
}

}  // namespace ads
