#pragma once
// A picture read back from a renderer, and PNG files of pictures.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace render {

struct Image {
    int width = 0, height = 0;
    std::vector<Color32> pixels;  // rows from the top
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Writes atomically (a temporary file renamed over the target). False with `error` set on failure.
bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);
std::optional<Image> ReadPng(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace render
