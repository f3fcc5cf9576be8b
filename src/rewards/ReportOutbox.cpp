/*
 * Keeps undelivered reports in a queue, oldest first, and mirrors it to a file so that they
 * outlast the session. The constructor loads the file, and each change to the queue is followed by
 * Save. Reports are found by eventValidationId, so a caller may name one that has already gone.
 */
#include "rewards/ReportOutbox.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace rewards {

namespace {
constexpr const char* kTag = "[ReportOutbox] ";

struct OutboxFile {
    std::vector<WaitingReport> reports;
    CHROMA_RECORD(OutboxFile, reports)
};

// One report that fails this makes Load reject the whole file.
bool Plausible(const WaitingReport& r) {
    return !r.eventValidationId.empty() && r.eventValidationId.size() <= 256 && !r.body.empty() &&
           r.body.size() <= ReportOutbox::kLongestBody && r.attempts >= 0;
}
}  // namespace

// At least 1: with a capacity of 0, Add would drop the report it had just taken.
ReportOutbox::ReportOutbox(std::filesystem::path file, std::size_t capacity)
    : file_(std::move(file)), capacity_(std::max<std::size_t>(1, capacity)) {
    Load();
}

void ReportOutbox::Load() {
    std::error_code ec;
    if (file_.empty()) return;
    if (engine::FileWriter* writer = engine::FileWriter::Current()) writer->Settle(file_);
    if (!std::filesystem::exists(file_, ec)) return;
    std::string why;
    auto text = engine::Files::ReadAllText(file_, &why, records::ParseLimits::kMaxBytes);
    if (text) {
        try {
            auto kept = records::FromJson<OutboxFile>(*text);
            if (std::all_of(kept.reports.begin(), kept.reports.end(), Plausible)) {
                // A file holding more than the capacity loses its oldest reports, as in Add.
                reports_.assign(kept.reports.begin(), kept.reports.end());
                while (reports_.size() > capacity_) reports_.pop_front();
                return;
            }
            why = "a report in it is not one";
        } catch (const records::JsonError& e) {
            why = e.what();
        }
    }
    engine::Log::Warning(std::string(kTag) + file_.string() + " does not read (" + why + "); it is kept aside");
    // Moved away so that the next Save does not overwrite the unreadable file.
    engine::Files::MoveAside(file_, "damaged");
}

void ReportOutbox::Save() {
    // Without a path the queue lives in memory only.
    if (file_.empty()) return;
    // The world's writer thread when there is one: no frame waits on the disk.
    engine::FileWriter* writer = engine::FileWriter::Current();
    if (reports_.empty()) {
        // Comes before the removal, as a write still pending could bring the file back.
        if (writer) writer->Discard(file_);
        std::error_code ec;
        std::filesystem::remove(file_, ec);
        return;
    }
    OutboxFile out{{reports_.begin(), reports_.end()}};
    if (writer) writer->Write(file_, records::ToJson(out));
    else engine::Files::WriteAllTextAtomic(file_, records::ToJson(out));
}

void ReportOutbox::Add(WaitingReport report) {
    // A second report with the same id is ignored.
    if (Find(report.eventValidationId) != reports_.end()) return;
    reports_.push_back(std::move(report));
    if (reports_.size() > capacity_) {
        engine::Log::Warning(std::string(kTag) + "Full (" + std::to_string(capacity_) + " reports): the oldest, " +
                             reports_.front().eventValidationId + ", is dropped");
        reports_.pop_front();
    }
    Save();
}

// Only counts the try; the report keeps its place in the queue.
void ReportOutbox::Failed(const std::string& eventValidationId) {
    auto it = Find(eventValidationId);
    if (it == reports_.end()) return;
    ++it->attempts;
    Save();
}

void ReportOutbox::Remove(const std::string& eventValidationId) {
    auto it = Find(eventValidationId);
    if (it == reports_.end()) return;
    reports_.erase(it);
    Save();
}

std::deque<WaitingReport>::iterator ReportOutbox::Find(const std::string& eventValidationId) {
    return std::find_if(reports_.begin(), reports_.end(),
                        [&](const WaitingReport& r) { return r.eventValidationId == eventValidationId; });
}

// Two to the power of failures, held between 1 and 6: 0 and 1 give 2 s, 3 gives 8 s, 9 gives 64 s.
double ReportOutbox::BackOffSeconds(int failures) { return std::ldexp(1.0, std::clamp(failures, 1, 6)); }

}  // namespace rewards
