/*
 * Applies the settings in Awake, so a run that wants its log lines calls SetKeepLogOutput(true)
 * before that.
 */
#include "toolbox/sceneloader/GlobalSettingsManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace startup {

void GlobalSettingsManager::Awake() {
    if (!keepLogOutput_) engine::Log::SetEnabled(false);
    engine::Time::SetTargetFrameRate(60);
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

}  // namespace startup
