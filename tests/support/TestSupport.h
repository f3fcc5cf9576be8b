#pragma once
// Small helpers shared by the test programs.

#include <filesystem>
#include <string>

namespace testsupport {

// A temporary folder removed when the value goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The folder of the test program (config/ and resources/ lie beside it).
std::filesystem::path BinDir();

}  // namespace testsupport
