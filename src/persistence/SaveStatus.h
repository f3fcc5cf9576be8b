#pragma once
// Whether the player's progress is being kept on disk. Saved objects report every write here.
// The first failed save is told on standard error even while the log is off, and so is the
// moment when every failing file has been written again; failures in between go to the log
// only. A file whose last text could not be written is tried again whenever another save works.
// While a file's last change is not on disk, Failing() is true and the game shows a notice.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Assets.h"

namespace Norra::Toolbox {

class SaveStatus : public engine::DataAsset {
public:
    // The run's status, made on first use.
    static SaveStatus& Current();

    void Saved(const std::string& file);
    // `text` is what the file should hold, to be written again later; none when it must not be.
    void Failed(const std::string& file, std::string_view why, std::optional<std::string> text = std::nullopt);

    // The file was deleted on purpose: nothing of it is pending any more.
    void Forget(const std::string& file) { failing_.erase(file); }

    bool Failing() const { return !failing_.empty(); }

private:
    void Retry();

    std::map<std::string, std::optional<std::string>> failing_;
};

}  // namespace Norra::Toolbox
