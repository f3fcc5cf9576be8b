#pragma once
// Small helpers shared by the test programs.

#include <filesystem>
#include <string>
#include <vector>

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

// How a program run ended: its exit code, or the signal that stopped it.
struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit
    int signal = 0;
    std::string out, err;
};
// Runs a program of BinDir() with `args`, `input` on standard input, and its outputs collected
// through files in `io`.
ProgramResult RunProgram(const std::string& name, std::vector<std::string> args, const std::string& input,
                         const std::filesystem::path& io);

// Stands in for the desktop's browser in the current world: keeps every address it is asked to
// open and answers `opens` at once. No browser ever opens in a test.
struct FakeBrowser {
    explicit FakeBrowser(bool opens = true);
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;
    std::vector<std::string> opened;
};

// Whether a library whose file name holds `library` is mapped into this process.
bool LibraryMapped(const std::string& library);

}  // namespace testsupport
