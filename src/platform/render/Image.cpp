#include "platform/render/Image.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace render {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0) {
        Fail(error, "empty picture");
        return false;
    }
    std::filesystem::path temp = path;
    temp += ".tmp";
    bool written = false;
    {
        File file(std::fopen(temp.c_str(), "wb"));
        if (!file) {
            Fail(error, "cannot write " + temp.string());
            return false;
        }
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.width);
        png.height = static_cast<png_uint_32>(image.height);
        png.format = PNG_FORMAT_RGBA;
        written = png_image_write_to_stdio(&png, file.get(), 0, image.pixels.data(), 0, nullptr) != 0;
        if (!written) Fail(error, png.message);
        written = written && std::fflush(file.get()) == 0;
    }
    std::error_code ec;
    if (written) std::filesystem::rename(temp, path, ec);
    if (!written || ec) {
        std::filesystem::remove(temp, ec);
        if (written) Fail(error, "cannot replace " + path.string());
        return false;
    }
    return true;
}

std::optional<Image> ReadPng(const std::filesystem::path& path, std::string* error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        Fail(error, png.message);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        Fail(error, png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace render
