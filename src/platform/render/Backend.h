#pragma once
// Drawing a frame: with SDL's hardware renderer for a window, or in software straight into the
// window's surface or a memory surface for off-screen frames (Raster.h; SDL's own software
// renderer only where the surface has no 32-bit format). The picture is drawn into a viewport
// that keeps the portrait proportion of the reference screen; the rest is black.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Damage.h"
#include "platform/render/DrawList.h"
#include "platform/render/Image.h"
#include "platform/render/Raster.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace render {

// The largest rectangle of the reference proportion that fits a target, centred in it.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};
Viewport Letterbox(int targetWidth, int targetHeight, int referenceWidth = 1080, int referenceHeight = 1920);

class Backend {
public:
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // A renderer for a window: hardware first unless `software`, then software.
    static std::unique_ptr<Backend> ForWindow(SDL_Window* window, bool software, bool vsync);
    // A software renderer on a surface of its own; works with no display at all.
    static std::unique_ptr<Backend> Offscreen(int width, int height);
    // SDL's renderer, with textures of its own, on a surface: the window renderer's way of
    // drawing, with no display.
    static std::unique_ptr<Backend> OffscreenRenderer(int width, int height);

    uint64_t Id() const { return id_; }
    const std::string& Name() const { return name_; }
    bool VSync() const { return vsync_; }
    // Takes the target's size and places the viewport; call once a frame before drawing.
    Viewport BeginFrame(engine::Color background);
    const Viewport& CurrentViewport() const { return viewport_; }
    void Submit(const DrawList& list);
    // The viewport's pixels as they are now.
    Image ReadPixels() const;
    // Draws `list` on a clear picture of `width` x `height` of this renderer (so the textures it
    // uses stay uploaded here) and reads it back; the frame being drawn is left as it was. Empty
    // when the renderer cannot draw off its target.
    std::optional<Image> DrawToImage(const DrawList& list, int width, int height);
    void Present();
    // Software only: with `on` (the default) a frame draws only the rows where its list differs
    // from the last frame's; off, every frame is drawn whole.
    void SetDamageTracking(bool on);
    // Rows of the target that this frame drew (software).
    int RowsDrawn() const { return rowsDrawn_; }

private:
    Backend(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, bool vsync);
    void* TextureFor(const Texture& texture);
    Viewport BeginRendererFrame(engine::Color background);
    static int WatchResets(void* backend, SDL_Event* event);
    static int WatchWindow(void* refresh, SDL_Event* event);
    // Clears the software target when this frame's clear is still to be done.
    void FinishClear() const;

    uint64_t id_;
    SDL_Renderer* renderer_;  // owned: destroyed in the destructor; null when drawing in software
    SDL_Surface* surface_;  // owned, off-screen only: freed in the destructor
    SDL_Window* window_;  // drawn through its surface when there is no renderer
    bool vsync_;
    PixelTarget target_;  // this frame's pixels when drawing in software
    mutable std::optional<Color32> pendingClear_;  // the software clear, done with the first drawing
    Color32 background_;
    // A software target keeps its picture from frame to frame: only the rows that the draw
    // list's changes touch are drawn again, and a window is sent only those parts.
    DamageTracker damage_;
    bool tracking_ = true;
    bool submitted_ = false;  // this frame's list was drawn
    int rowsDrawn_ = 0;
    std::vector<ClipRect> changed_;
    struct Refresh {
        std::atomic<bool> show{true};    // send the window the whole picture
        std::atomic<bool> redraw{true};  // draw the next frame whole
    };
    mutable Refresh refresh_;
    mutable bool presentWhole_ = true;
    const uint32_t* drawnOn_ = nullptr;  // the surface that holds the last frame
    std::string name_;
    Viewport viewport_;
    // The renderer's textures were lost (its device was reset): each is made and uploaded again.
    std::atomic<bool> lost_{false};
    uint64_t generation_ = 0;
};

// Frees a texture's copy when the back end that made it still lives.
void ReleaseUpload(Texture::Upload& upload);

}  // namespace render
