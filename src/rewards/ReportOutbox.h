#pragma once
// Reports that could not be delivered for a transport reason (no connection, no answer in time,
// a server error), kept in the data folder as the encrypted body they were sent with, oldest
// first, until they are delivered. A bounded list: past its capacity the oldest report goes.
//
// The file is replaced atomically on every change; a file that does not read is kept aside
// ("<name>.damaged-<time>") and the outbox starts empty.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/json/Record.h"

namespace rewards {

struct WaitingReport {
    std::string eventValidationId;
    std::string body;  // the encrypted text, as posted
    int attempts = 0;  // sends that failed
    CHROMA_RECORD(WaitingReport, eventValidationId, body, attempts)
};

class ReportOutbox {
public:
    static constexpr std::size_t kDefaultCapacity = 200;
    // Far beyond any encrypted report.
    static constexpr std::size_t kLongestBody = 64 * 1024;

    /// Main thread. Reads `file` when it exists.
    explicit ReportOutbox(std::filesystem::path file, std::size_t capacity = kDefaultCapacity);

    bool Empty() const { return reports_.empty(); }
    std::size_t Size() const { return reports_.size(); }
    std::size_t Capacity() const { return capacity_; }
    const WaitingReport& Front() const { return reports_.front(); }
    const std::deque<WaitingReport>& Reports() const { return reports_; }

    // Appends a report, dropping the oldest when full (and saying so). A report whose id is
    // already waiting replaces nothing: the one waiting is the same report.
    void Add(WaitingReport report);
    // The report of this id failed once more / is done with (delivered or refused).
    void Failed(const std::string& eventValidationId);
    void Remove(const std::string& eventValidationId);

    // Seconds before the next try after `failures` failed tries in a row: 2, 4, ... 64, then 64.
    static double BackOffSeconds(int failures);

private:
    void Load();
    void Save();
    std::deque<WaitingReport>::iterator Find(const std::string& eventValidationId);

    std::filesystem::path file_;
    std::size_t capacity_;
    std::deque<WaitingReport> reports_;
};

}  // namespace rewards
