#include "platform/render/Renderer.h"

#include "platform/render/RenderSystem.h"

namespace render {

void Renderer::OnEnable() { RenderSystem::Get().AddRenderer(this); }
void Renderer::OnDisable() { RenderSystem::Get().RemoveRenderer(this); }

engine::Affine2D Renderer::ObjectToTarget(const DrawContext& context) const {
    return context.worldToTarget * transform().WorldMatrix();
}

}  // namespace render
