/*
 * Collects a frame into one draw list and hands it to the back end in a single submit. Renderers,
 * cameras and overlays register here and are visited on each draw; the renderers and cameras are
 * plain pointers, so each must be removed before it dies. The first camera added that is still
 * registered supplies the view.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/engine/FrameStats.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace render {

void RenderSystem::Render() {
    if (!backend_) return;
    engine::FrameStats::Scope timing(engine::FramePhase::Draw);
    DrawFrame();
    frameDrawn_.Invoke(*backend_);
    if (presenter_) presenter_();
}

void RenderSystem::DrawFrame() {
    if (!backend_) return;
    Camera* camera = MainCamera();
    Viewport viewport = backend_->BeginFrame(camera ? camera->backgroundColor : engine::Color::Black());
    list_.Clear();
    if (camera) {
        // The target's height spans twice the orthographic size: 720 pixels at size 5 give 720 /
        // 10 = 72 pixels per unit.
        DrawContext context{list_, camera->WorldToTarget(viewport.width, viewport.height),
                            viewport.height / (2 * camera->orthographicSize), viewport.width, viewport.height};
        // Sorting a copy keeps renderers_ in enable order, which the stable sort then uses to
        // settle equal sorting orders.
        sorted_ = renderers_;
        std::stable_sort(sorted_.begin(), sorted_.end(),
                         [](const Renderer* a, const Renderer* b) { return a->sortingOrder < b->sortingOrder; });
        for (Renderer* r : sorted_)
            if (r->InView(context)) r->Draw(context);
    }
    for (const auto& overlay : overlays_) overlay.draw(list_, viewport);
    backend_->Submit(list_);
}

void RenderSystem::AddRenderer(Renderer* renderer) { renderers_.push_back(renderer); }

void RenderSystem::RemoveRenderer(Renderer* renderer) { std::erase(renderers_, renderer); }

void RenderSystem::AddCamera(Camera* camera) { cameras_.push_back(camera); }

void RenderSystem::RemoveCamera(Camera* camera) { std::erase(cameras_, camera); }

int RenderSystem::AddOverlay(int order, Overlay overlay) {
    int id = nextId_++;
    // The entry goes after those of equal order: adding 10 to 0, 10, 20 gives 0, 10, new 10, 20.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int o, const OverlayEntry& e) { return o < e.order; });
    overlays_.insert(at, {id, order, std::move(overlay)});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](const OverlayEntry& e) { return e.id == id; });
}

int RenderSystem::AddFrameListener(FrameListener listener) { return frameDrawn_.AddListener(std::move(listener)); }

void RenderSystem::RemoveFrameListener(int id) { frameDrawn_.RemoveListener(id); }

}  // namespace render
