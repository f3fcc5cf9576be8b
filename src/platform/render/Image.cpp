/*
 * Encodes an RGBA picture to PNG in memory and hands the bytes to the atomic file writer, or
 * decodes a PNG file straight into pixels, both through libpng's simplified API. Failures come
 * back as false or an empty optional, with a message left through the optional error pointer.
 */
#include "platform/render/Image.h"

#include <png.h>

#include <string>

#include "platform/engine/Files.h"

namespace render {

namespace {

void Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0) {
        Fail(error, "empty picture");
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The first call measures, the second encodes.
    png_alloc_size_t size = 0;
    std::string bytes;
    // With a null buffer libpng only reports the byte count in size. Row stride 0 means tightly
    // packed rows, so pixels must hold width * height entries.
    bool encoded = png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr) != 0;
    if (encoded) {
        bytes.resize(size);
        encoded = png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr) != 0;
    }
    if (!encoded) {
        Fail(error, png.message);
        return false;
    }
    bytes.resize(size);
    if (!engine::Files::WriteAllTextAtomic(path, bytes)) {
        Fail(error, "cannot write " + path.string());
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
    // Set after the header is read, because that call fills in the file's own format; overriding
    // it makes libpng convert grey, palette or 16-bit files to 8-bit RGBA.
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
