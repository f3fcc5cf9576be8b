#pragma once
// Helpers of the libFuzzer targets: a scratch folder per process, whole-file writes, and a
// quiet log.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/engine/Log.h"

namespace fuzzing {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process under /dev/shm (or the temporary folder), made once.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto path = base / ("chroma-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Empties the scratch folder (files kept aside by a loader pile up otherwise).
inline void ClearScratch() {
    for (const auto& entry : std::filesystem::directory_iterator(Scratch())) std::filesystem::remove_all(entry.path());
}

inline void Quiet() {
    static bool done = [] {
        engine::Log::SetConsoleOutput(false);
        return true;
    }();
    (void)done;
}

}  // namespace fuzzing
