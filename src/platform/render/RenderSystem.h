#pragma once
// Draws each frame of the running world into its back end: the camera's background, the world
// renderers by sorting order, then the overlays (the UI canvases) by their order. With no back
// end (headless runs) nothing is drawn at all.

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/engine/Response.h"
#include "platform/engine/World.h"
#include "platform/render/Backend.h"
#include "platform/render/DrawList.h"

namespace render {

class Camera;
class Renderer;

class RenderSystem final : public engine::EngineSystem {
public:
    using Overlay = std::function<void(DrawList& list, const Viewport& viewport)>;
    using FrameListener = std::function<void(Backend& backend)>;

    static RenderSystem& Get() { return engine::World::Current().GetSystem<RenderSystem>(); }

    void Render() override;

    // The back end is owned by whoever opened it (the presentation or a test).
    void SetBackend(Backend* backend) { backend_ = backend; }
    Backend* GetBackend() const { return backend_; }
    // Draws the frame into the back end without presenting it.
    void DrawFrame();

    void AddRenderer(Renderer* renderer);
    void RemoveRenderer(Renderer* renderer);
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    Camera* MainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }
    int RendererCount() const { return static_cast<int>(renderers_.size()); }

    // Overlays with a lower order draw first. Returns an id for removal.
    int AddOverlay(int order, Overlay overlay);
    void RemoveOverlay(int id);
    // Runs after every drawn frame, before it is presented (screenshots).
    int AddFrameListener(FrameListener listener);
    void RemoveFrameListener(int id);
    // Whether something opaque covers the whole picture this frame (a full-screen ad): the world
    // renderers are then not drawn.
    void SetWorldCover(std::function<bool()> covered) { worldCovered_ = std::move(covered); }
    // Shows the drawn frame (the window's presentation); runs last.
    void SetPresenter(std::function<void()> presenter) { presenter_ = std::move(presenter); }

private:
    struct OverlayEntry {
        int id;
        int order;
        Overlay draw;
    };

    Backend* backend_ = nullptr;
    DrawList list_;
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> sorted_;
    std::vector<Camera*> cameras_;
    std::vector<OverlayEntry> overlays_;
    engine::Response<Backend&> frameDrawn_;
    std::function<void()> presenter_;
    std::function<bool()> worldCovered_;
    int nextId_ = 1;
};

}  // namespace render
