#pragma once
// Whether the player's progress is being kept on disk. Saved objects report every write here.
// The first failed save is told on standard error even while the log is off, and so is the
// moment when every failing file has been written again; failures in between go to the log
// only. A file whose last text could not be written is tried again whenever another save works.
// While a file's last change is not on disk, Failing() is true and the game shows a notice.
//
// Writes finish on the writer thread, so each is numbered when it is handed over: an outcome
// that arrives after a later failure of the same file was told does not overrule it.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Assets.h"
#include "platform/engine/FileWriter.h"

namespace Norra::Toolbox {

class SaveStatus : public engine::DataAsset {
public:
    using Serial = long long;
    static constexpr Serial kNow = -1;  // an outcome known at once, newer than anything handed over

    // The run's status, made on first use.
    static SaveStatus& Current();

    // The number of a write handed over now.
    Serial HandOver() { return ++serial_; }

    void Saved(const std::string& file, Serial serial = kNow);
    // A file that must not be written now; nothing of it is written again later.
    void Failed(const std::string& file, std::string_view why) { Fail(file, why, nullptr, kNow); }

    // The file was deleted on purpose: nothing of it is pending any more.
    void Forget(const std::string& file) { failing_.erase(file); }

    bool Failing() const { return !failing_.empty(); }

    // Hands the text that `make` makes to the writer, which makes it on its thread (or writes it
    // at once where none runs), and reports the outcome. With `unlessPending`, nothing happens
    // while newer bytes of the file are on their way.
    void Write(const std::string& file, engine::FileWriter::Make make, bool unlessPending = false);

private:
    struct Failure {
        std::shared_ptr<const engine::FileWriter::Make> again;  // null: not to be written again
        Serial serial;
    };

    void Write(const std::string& file, std::shared_ptr<const engine::FileWriter::Make> make, bool unlessPending);
    void Fail(const std::string& file, std::string_view why, std::shared_ptr<const engine::FileWriter::Make> again,
              Serial serial);

    void Retry();
    Serial Resolve(Serial serial) { return serial == kNow ? HandOver() : serial; }
    // Whether an outcome of `serial` is older than a failure already told for `file`.
    bool Outdated(const std::string& file, Serial serial) const;

    std::map<std::string, Failure> failing_;
    Serial serial_ = 0;
};

}  // namespace Norra::Toolbox
