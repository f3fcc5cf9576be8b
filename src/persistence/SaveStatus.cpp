/*
 * Tracks the files whose last write failed and drives the writes that fill and empty that map.
 * Write gives the bytes to the writer or, without one, writes them at once, and either way the
 * outcome ends in Saved or Fail. While something is failing, a success also starts Retry, which
 * sends the other files through Write again.
 */
#include "persistence/SaveStatus.h"

#include <exception>
#include <vector>

#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace Norra::Toolbox {

SaveStatus& SaveStatus::Current() { return *engine::Assets::GetOrCreate<SaveStatus>("SaveStatus"); }

bool SaveStatus::Outdated(const std::string& file, Serial serial) const {
    auto it = failing_.find(file);
    // With a failure of serial 7 on record, an outcome of serial 5 is outdated, while 7 or 8 still
    // counts.
    return it != failing_.end() && it->second.serial > serial;
}

void SaveStatus::Saved(const std::string& file, Serial serial) {
    // Resolved before the comparison, because kNow is -1 and would otherwise look older than any
    // stored failure.
    serial = Resolve(serial);
    if (failing_.empty() || Outdated(file, serial)) return;
    failing_.erase(file);
    // The file itself is erased first, so Retry sees only the others.
    Retry();
    if (failing_.empty()) engine::Log::Always(engine::LogLevel::Info, "[SaveLoadManager] Progress is being saved again");
}

void SaveStatus::Fail(const std::string& file, std::string_view why, std::shared_ptr<const engine::FileWriter::Make> again,
                      Serial serial) {
    serial = Resolve(serial);
    if (Outdated(file, serial)) return;
    std::string line = "[SaveLoadManager] Progress can't be saved: " + file + " " + std::string(why);
    if (failing_.empty()) engine::Log::Always(engine::LogLevel::Warning, line);
    else engine::Log::Warning(line);
    failing_[file] = Failure{std::move(again), serial};
}

void SaveStatus::Write(const std::string& file, engine::FileWriter::Make make, bool unlessPending) {
    Write(file, std::make_shared<const engine::FileWriter::Make>(std::move(make)), unlessPending);
}

void SaveStatus::Write(const std::string& file, std::shared_ptr<const engine::FileWriter::Make> make, bool unlessPending) {
    engine::FileWriter* writer = engine::FileWriter::Current();
    if (!writer) {
        std::string why;
        bool ok = false;
        try {
            ok = engine::Files::WriteAllTextAtomic(file, (*make)(), &why);
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (ok) Saved(file);
        else Fail(file, "cannot be written: " + why, std::move(make), kNow);
        return;
    }
    Serial serial = HandOver();
    // The callback shares the maker, so that a failure can store it for a later retry without
    // making the text now.
    auto done = [file, serial, make](bool ok, const std::string& why) {
        SaveStatus& status = Current();
        if (ok) status.Saved(file, serial);
        else status.Fail(file, "cannot be written: " + why, make, serial);
    };
    engine::FileWriter::Make bytes = [make] { return (*make)(); };
    if (unlessPending) writer->WriteUnlessPending(file, std::move(bytes), std::move(done));
    else writer->Write(file, std::move(bytes), std::move(done));
}

void SaveStatus::Retry() {
    // Collected first, because without a writer Write reports at once and changes failing_, which
    // would break a loop running over it.
    std::vector<std::pair<std::string, std::shared_ptr<const engine::FileWriter::Make>>> again;
    for (const auto& [file, failure] : failing_)
        if (failure.again) again.emplace_back(file, failure.again);
    for (auto& [file, make] : again) {
        if (!failing_.count(file)) continue;  // written meanwhile, where there is no writer
        // An old maker must not replace newer bytes that are already on their way, hence
        // unlessPending.
        Write(file, std::move(make), true);
    }
}

}  // namespace Norra::Toolbox
