#pragma once
// App-wide settings applied when the first scene starts: the log goes quiet (unless the run
// asked to keep it), 60 frames per second, and the screen never sleeps.

#include "platform/engine/Behaviour.h"

namespace startup {

class GlobalSettingsManager : public engine::Behaviour {
public:
    void Awake() override;

    // For runs that need the log lines (--verbose, tests and checks).
    static void SetKeepLogOutput(bool keep) { keepLogOutput_ = keep; }
    static bool KeepLogOutput() { return keepLogOutput_; }

private:
    inline static bool keepLogOutput_ = false;
};

}  // namespace startup
