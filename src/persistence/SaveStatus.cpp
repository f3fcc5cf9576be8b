#include "persistence/SaveStatus.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace Norra::Toolbox {

SaveStatus& SaveStatus::Current() { return *engine::Assets::GetOrCreate<SaveStatus>("SaveStatus"); }

void SaveStatus::Saved(const std::string& file) {
    if (failing_.empty()) return;
    failing_.erase(file);
    Retry();
    if (failing_.empty()) engine::Log::Always(engine::LogLevel::Info, "[SaveLoadManager] Progress is being saved again");
}

void SaveStatus::Failed(const std::string& file, std::string_view why, std::optional<std::string> text) {
    std::string line = "[SaveLoadManager] Progress can't be saved: " + file + " " + std::string(why);
    if (failing_.empty()) engine::Log::Always(engine::LogLevel::Warning, line);
    else engine::Log::Warning(line);
    failing_[file] = std::move(text);
}

void SaveStatus::Retry() {
    for (auto it = failing_.begin(); it != failing_.end();) {
        if (it->second && engine::Files::WriteAllTextAtomic(it->first, *it->second)) it = failing_.erase(it);
        else ++it;
    }
}

}  // namespace Norra::Toolbox
