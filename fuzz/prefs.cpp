// prefs.json as the world finds it at start, then read and written back.
#include "FuzzSupport.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    static engine::HeadlessRunner run({.dataDir = fuzzing::Scratch()});
    // Clearing first keeps what the previous input saved away from this one.
    fuzzing::ClearScratch();
    fuzzing::WriteFile(fuzzing::Scratch() / "prefs.json", fuzzing::Text(data, size));
    // The runner is built once per process, so each input's prefs.json must be in place before
    // this restart.
    run.Restart();
    run.Logs().Clear();
    (void)engine::Prefs::GetInt("IsMusicOpen", 1);
    (void)engine::Prefs::GetFloat("playerSpeed", 1);
    (void)engine::Prefs::GetString("name");
    engine::Prefs::SetInt("written", 1);
    engine::Prefs::Save();
    return 0;
}
