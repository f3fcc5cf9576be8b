#include "platform/render/Texture.h"

#include <algorithm>

#include "platform/render/Backend.h"

namespace render {

Color32 Color32::From(engine::Color c) {
    auto byte = [](float v) { return static_cast<uint8_t>(engine::Mathf::Clamp01(v) * 255.f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Texture::Texture(int width, int height, std::string name)
    : width_(width), height_(height), name_(std::move(name)) {}

Texture::~Texture() { ReleaseUpload(upload_); }

std::vector<Color32>& Texture::EditPixels(PixelRect changed) {
    ++version_;
    const int x0 = std::max(0, changed.x), y0 = std::max(0, changed.y);
    const int x1 = std::min(width_, changed.x + changed.width), y1 = std::min(height_, changed.y + changed.height);
    if (x1 > x0 && y1 > y0) {
        if (!changed_.Empty()) {
            const int ux0 = std::min(x0, changed_.x), uy0 = std::min(y0, changed_.y);
            const int ux1 = std::max(x1, changed_.x + changed_.width), uy1 = std::max(y1, changed_.y + changed_.height);
            changed_ = {ux0, uy0, ux1 - ux0, uy1 - uy0};
        } else {
            changed_ = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    return Storage();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit, engine::Vector2 pivot) {
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    sprite->name = texture->Name();
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->pivot = pivot;
    return sprite;
}

}  // namespace render
