#pragma once
// File helpers that keep data safe: whole-file reads, atomic replacement, keeping a damaged file
// aside before anything overwrites it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

namespace fs = std::filesystem;

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadAllText(const fs::path& path);
// Writes to a temporary file in the same folder, flushes it, and renames it over `path`: a crash
// at any moment leaves the old content or the new one. Returns false (and logs) on failure.
bool WriteAllTextAtomic(const fs::path& path, std::string_view content);
// Renames `path` to "<name>.<reason>-<UTC time>[-n]" beside it and returns the new path.
std::optional<fs::path> MoveAside(const fs::path& path, std::string_view reason);
// Creates the folder (and parents) and checks that a file can be written in it.
bool EnsureWritableDirectory(const fs::path& dir, std::string* error = nullptr);

// The folder of the running executable.
fs::path ExecutableDir();
// Finds a shipped data folder ("config", "resources"): beside the executable, one level up, or
// in the installed share folder.
std::optional<fs::path> FindShippedFolder(std::string_view name);

}  // namespace engine::Files
