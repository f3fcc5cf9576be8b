#include "platform/render/Texture.h"

#include "platform/render/Backend.h"

namespace render {

Color32 Color32::From(engine::Color c) {
    auto byte = [](float v) { return static_cast<uint8_t>(engine::Mathf::Clamp01(v) * 255.f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Texture::Texture(int width, int height, std::string name)
    : width_(width), height_(height), name_(std::move(name)) {}

Texture::~Texture() { ReleaseUpload(upload_); }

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
