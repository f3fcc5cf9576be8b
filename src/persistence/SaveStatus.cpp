#include "persistence/SaveStatus.h"

#include <vector>

#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace Norra::Toolbox {

SaveStatus& SaveStatus::Current() { return *engine::Assets::GetOrCreate<SaveStatus>("SaveStatus"); }

bool SaveStatus::Outdated(const std::string& file, Serial serial) const {
    auto it = failing_.find(file);
    return it != failing_.end() && it->second.serial > serial;
}

void SaveStatus::Saved(const std::string& file, Serial serial) {
    serial = Resolve(serial);
    if (failing_.empty() || Outdated(file, serial)) return;
    failing_.erase(file);
    Retry();
    if (failing_.empty()) engine::Log::Always(engine::LogLevel::Info, "[SaveLoadManager] Progress is being saved again");
}

void SaveStatus::Failed(const std::string& file, std::string_view why, std::optional<std::string> text, Serial serial) {
    serial = Resolve(serial);
    if (Outdated(file, serial)) return;
    std::string line = "[SaveLoadManager] Progress can't be saved: " + file + " " + std::string(why);
    if (failing_.empty()) engine::Log::Always(engine::LogLevel::Warning, line);
    else engine::Log::Warning(line);
    failing_[file] = Failure{std::move(text), serial};
}

void SaveStatus::Write(const std::string& file, std::string text, bool unlessPending) {
    engine::FileWriter* writer = engine::FileWriter::Current();
    if (!writer) {
        std::string why;
        if (engine::Files::WriteAllTextAtomic(file, text, &why)) Saved(file);
        else Failed(file, "cannot be written: " + why, std::move(text));
        return;
    }
    Serial serial = HandOver();
    auto done = [file, serial, text](bool ok, const std::string& why) {
        SaveStatus& status = Current();
        if (ok) status.Saved(file, serial);
        else status.Failed(file, "cannot be written: " + why, text, serial);
    };
    if (unlessPending) writer->WriteUnlessPending(file, std::move(text), std::move(done));
    else writer->Write(file, std::move(text), std::move(done));
}

void SaveStatus::Retry() {
    std::vector<std::pair<std::string, std::string>> again;
    for (const auto& [file, failure] : failing_)
        if (failure.text) again.emplace_back(file, *failure.text);
    for (auto& [file, text] : again) {
        if (!failing_.count(file)) continue;  // written meanwhile, where there is no writer
        Write(file, std::move(text), true);
    }
}

}  // namespace Norra::Toolbox
