/*
 * Hands each action to a coroutine that owns it until the end-of-frame wait resumes; an empty
 * action is skipped.
 */
#include "ads/AdEventRaiser.h"

#include "platform/engine/Routine.h"

namespace ads {

namespace {
engine::Routine RunAtEndOfFrame(AdAction action) {
    auto endOfFrame = engine::EndOfFrame();
    co_await endOfFrame;
    if (action) action();
}
}  // namespace

void AdEventRaiser::RaiseEvent(AdAction action) {
    StartRoutine(RunAtEndOfFrame(std::move(action)));
}

}  // namespace ads
