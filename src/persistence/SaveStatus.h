#pragma once
// Whether the player's progress is being kept on disk. Saved objects report every write here.
// The first failed save is told on standard error even while the log is off, and so is the
// moment when every failing file has been written again; failures in between go to the log
// only. While a file's last change is not on disk, Failing() is true and the game shows a notice.

#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Assets.h"

namespace Norra::Toolbox {

class SaveStatus : public engine::DataAsset {
public:
    // The run's status, made on first use.
    static SaveStatus& Current();

    void Saved(const std::string& file);
    void Failed(const std::string& file, std::string_view why);

    bool Failing() const { return !failing_.empty(); }
    const std::set<std::string>& FailingFiles() const { return failing_; }

private:
    std::set<std::string> failing_;
};

}  // namespace Norra::Toolbox
