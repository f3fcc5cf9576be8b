#include "persistence/SaveStatus.h"

#include "platform/engine/Log.h"

namespace Norra::Toolbox {

SaveStatus& SaveStatus::Current() { return *engine::Assets::GetOrCreate<SaveStatus>("SaveStatus"); }

void SaveStatus::Saved(const std::string& file) {
    if (failing_.erase(file) > 0 && failing_.empty())
        engine::Log::Always(engine::LogLevel::Info, "[SaveLoadManager] Progress is being saved again");
}

void SaveStatus::Failed(const std::string& file, std::string_view why) {
    std::string line = "[SaveLoadManager] Progress can't be saved: " + file + " " + std::string(why);
    if (failing_.empty()) engine::Log::Always(engine::LogLevel::Warning, line);
    else engine::Log::Warning(line);
    failing_.insert(file);
}

}  // namespace Norra::Toolbox
