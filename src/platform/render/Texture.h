#pragma once
// Pictures made in code: RGBA pixels kept in memory (rows from the top), uploaded to the
// renderer that draws them on first use and again after a change (only the changed rectangle
// when the upload is already there). A picture may be painted
// lazily: its paint runs on the first use of its pixels, on whichever thread comes first (the
// others wait for it), so art nobody draws is never painted. Sprites are regions of a texture
// with a pivot, a border for nine-slicing and a pixels-per-unit scale.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/NonOwning.h"

namespace render {

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(engine::Color c);
    engine::Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

// A rectangle of texture pixels, rows from the top.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
};

class Texture {
public:
    using Paint = std::function<void(Texture&)>;

    Texture(int width, int height, std::string name = {});
    // A texture whose pixels `paint` makes on their first use (see PaintNow).
    Texture(int width, int height, std::string name, Paint paint);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    // Unique to this texture for the life of the process (its address may be reused).
    uint64_t Serial() const { return serial_; }
    // Straight (not premultiplied) RGBA, row by row from the top; all clear until painted. The
    // pixels take memory from their first use on (a headless run that paints nothing has none).
    const std::vector<Color32>& Pixels() const { return Storage(); }
    Color32 GetPixel(int x, int y) const { return Storage()[static_cast<size_t>(y) * width_ + x]; }
    void SetPixel(int x, int y, Color32 c) { EditPixels({x, y, 1, 1})[static_cast<size_t>(y) * width_ + x] = c; }
    // For an edit anywhere in the picture.
    std::vector<Color32>& EditPixels() { return EditPixels({0, 0, width_, height_}); }
    // For an edit within `changed` only, so that only that rectangle is uploaded again; runs a
    // pending paint first.
    std::vector<Color32>& EditPixels(PixelRect changed);
    // False while the texture was never painted (it is all clear); runs a pending paint first.
    bool HasPixels() const {
        PaintNow();
        return !pixels_.empty();
    }
    // Changes with every edit, so renderers know to upload again.
    uint64_t Version() const {
        PaintNow();
        return version_;
    }
    // The rectangle edited since the last call, and none from then on.
    PixelRect TakeChanges() const { return std::exchange(changed_, {}); }
    /// Runs the pending paint now, or waits while another thread runs it; returns at once when
    /// there is none. Any thread; the main thread's first use does the same, so a worker that
    /// calls this ahead of need keeps the paint out of the frames.
    void PaintNow() const {
        if (!painted_.load(std::memory_order_acquire)) RunPaint();
    }
    // True once no paint is pending (painted, or never lazy).
    bool Painted() const { return painted_.load(std::memory_order_acquire); }

    // The pixels premultiplied by their alpha, one word each with red, green, blue and alpha at
    // the bit shifts `shifts`, for drawing in software. Made on first use and brought up to date
    // where the pixels were edited since; any thread, but not while the pixels are being edited.
    const uint32_t* PremultipliedWords(const std::array<int, 4>& shifts) const;

    // The renderer's copy, kept by the back end that made it.
    struct Upload {
        uint64_t backend = 0;
        NonOwning<void*> handle = nullptr;
        uint64_t version = 0;
        uint64_t generation = 0;  // the back end's, which changes when its device loses its copies
    };
    Upload& GpuCopy() const { return upload_; }

private:
    std::vector<Color32>& Storage() const {
        PaintNow();
        if (pixels_.empty()) pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
        return pixels_;
    }
    void RunPaint() const;

    int width_, height_;
    uint64_t serial_;
    std::string name_;
    mutable std::vector<Color32> pixels_;
    mutable uint64_t version_ = 1;
    mutable PixelRect changed_;
    mutable PixelRect wordsChanged_;  // edited since the premultiplied words were last brought up to date
    mutable std::vector<uint32_t> words_;
    mutable std::atomic<uint64_t> wordsKey_{0};  // the version and byte order the words show, 0 for none
    mutable std::mutex wordsMutex_;
    mutable Upload upload_;
    mutable Paint paint_;
    mutable std::atomic<bool> painted_{true};
    mutable std::atomic<std::thread::id> painter_{};  // the thread inside paint_, which edits freely
    mutable std::mutex paintMutex_;
};

/// Runs these textures' pending paints on one worker thread, in the order given (after what was
/// handed over before), so that their first draws find them painted; a draw that comes first
/// paints or waits for that texture only. Any thread. Work not begun when the process exits is
/// dropped.
void PaintAhead(std::vector<std::shared_ptr<Texture>> textures);

struct Sprite {
    std::shared_ptr<Texture> texture;
    engine::Rect rect;                    // in texture pixels, y from the top
    engine::Vector2 pivot{0.5f, 0.5f};    // normalised, from the bottom-left
    float pixelsPerUnit = 100;
    float border[4] = {0, 0, 0, 0};       // left, bottom, right, top, in pixels (nine-slicing)
    std::string name;

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100,
                                          engine::Vector2 pivot = {0.5f, 0.5f});
    engine::Vector2 SizeInUnits() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    bool HasBorder() const { return border[0] + border[1] + border[2] + border[3] > 0; }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace render
