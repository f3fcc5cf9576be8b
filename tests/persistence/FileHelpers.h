#pragma once
// File helpers of the persistence tests.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/World.h"

namespace persistence_test {

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Puts what the writer thread holds on disk and hands its outcomes to the main thread, as the
// next frame would see them.
inline void SettleWrites() {
    if (auto* world = engine::World::CurrentOrNull()) world->FlushWrites();
}

inline std::string ReadFile(const std::filesystem::path& path) {
    SettleWrites();
    return engine::Files::ReadAllText(path).value_or("<missing>");
}

// The names in a folder, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    SettleWrites();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace persistence_test
