#pragma once
// Helpers over scene objects: behaviours of tagged children, and fitting sprites and objects to
// the orthographic camera's view.

#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace Norra::Toolbox::Extensions {

class ComponentExtension {
public:
    // Of the direct children of `parent` that carry `tag`, the T of the first one (null when
    // there is none, or it has no T).
    template <class T>
    static T* FindComponentInChildWithTag(const engine::SceneObject& parent, std::string_view tag) {
        for (int i = 0; i < parent.ChildCount(); ++i)
            if (engine::SceneObject* child = parent.GetChild(i); child->CompareTag(tag)) return child->GetBehaviour<T>();
        return nullptr;
    }
    // One entry per tagged direct child: its T, or null where it has none.
    template <class T>
    static std::vector<T*> FindComponentsInChildWithTag(const engine::SceneObject& parent, std::string_view tag) {
        std::vector<T*> found;
        for (int i = 0; i < parent.ChildCount(); ++i)
            if (engine::SceneObject* child = parent.GetChild(i); child->CompareTag(tag)) found.push_back(child->GetBehaviour<T>());
        return found;
    }
};

class SpriteRendererExtensions {
public:
    // Scales the sprite's object uniformly so the sprite covers the camera's view: by the larger
    // of view width / sprite width and view height / sprite height. `camera` null: the main
    // camera; nothing happens without a camera or a sprite.
    static void ShrinkSpriteToScreen(render::SpriteRenderer& renderer, const render::Camera* camera = nullptr);

    // Places the sprite's object at the fractions (`x`, `y`) of the view (0 left / bottom, 1
    // right / top) and scales it to `widthFraction` x `heightFraction` of the view.
    static void FitSpriteToScreen(render::SpriteRenderer& renderer, const render::Camera* camera, float x, float y,
                                  float widthFraction, float heightFraction);
};

class TransformExtensions {
public:
    // Local scale (w, w, 0), w the world width of the main camera's view.
    static void FitToCenterOfScreen(engine::Transform& t);
    // Local scale (view width, view height, 0).
    static void FitToFullScreen(engine::Transform& t);
};

}  // namespace Norra::Toolbox::Extensions

namespace zub::toolbox::Extension {
using ComponentExtension = Norra::Toolbox::Extensions::ComponentExtension;
using SpriteRendererExtensions = Norra::Toolbox::Extensions::SpriteRendererExtensions;
using TransformExtensions = Norra::Toolbox::Extensions::TransformExtensions;
}  // namespace zub::toolbox::Extension
