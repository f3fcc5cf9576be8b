#pragma once
// File helpers that keep data safe: whole-file reads, atomic replacement, keeping a damaged file
// aside before anything overwrites it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace engine::Files {

namespace fs = std::filesystem;

// The whole file, or nothing when it cannot be read (a folder, no right to read, an input error)
// or is longer than `maxBytes`; `error` then says why.
std::optional<std::string> ReadAllText(const fs::path& path, std::string* error = nullptr,
                                       std::uintmax_t maxBytes = UINTMAX_MAX);
// Writes to a temporary file in the same folder, flushes it, and renames it over `path`: a crash
// at any moment leaves the old content or the new one. Returns false (and logs, and puts the
// reason in `error`) on failure; the old file is then untouched.
bool WriteAllTextAtomic(const fs::path& path, std::string_view content, std::string* error = nullptr);

// One file of a batch of atomic replacements, and its outcome.
struct AtomicWrite {
    AtomicWrite(fs::path file, std::string_view text) : path(std::move(file)), content(text) {}
    fs::path path;
    std::string_view content;
    bool ok = false;
    std::string error;  // why not, when !ok
};
// Replaces each file as WriteAllTextAtomic does, with fewer waits for the disk:
// 1. every new text goes to its temporary file, and all of them are synced: the new bytes are
//    on disk, under the temporary names;
// 2. the files take their paths' places in the given order (an existing file is swapped out to
//    the temporary name, atomically): from here a reader or a killed process sees each new text
//    whole; after a power cut a file may still hold its old text;
// 3. each folder is synced once: every change of place is on disk; then the old texts go.
// A file that fails keeps its old text (logged, its `error` says why) and stops no other.
void WriteAllTextAtomic(std::span<AtomicWrite> files);
// Renames `path` to "<name>.<reason>-<UTC time>[-n]" beside it and returns the new path.
std::optional<fs::path> MoveAside(const fs::path& path, std::string_view reason);
// Opens a data folder: creates it (and parents), checks that a file can be written in it, and
// removes the temporary files that interrupted atomic writes left there.
bool EnsureWritableDirectory(const fs::path& dir, std::string* error = nullptr);
// Removes the temporary files of WriteAllTextAtomic (".<name>.tmp-XXXXXX") in `dir` that have not
// changed for `age`: no write in progress is that slow. Returns how many went.
int RemoveStaleTempFiles(const fs::path& dir, std::chrono::seconds age = std::chrono::minutes(5));

// The folder of the running executable.
fs::path ExecutableDir();
// Finds a shipped data folder ("config", "resources"): beside the executable, one level up, or
// in the installed share folder.
std::optional<fs::path> FindShippedFolder(std::string_view name);

}  // namespace engine::Files
