/*
 * Works out which kinds of UI behaviour an object carries by testing its behaviours with
 * dynamic_cast and joining the results into one set of flags. PartsOf keeps the flags on the
 * object's rect transform, next to the list of behaviours they came from, and works them out again
 * when that list differs. Without a rect transform there is nowhere to keep them, so the casts run
 * on each call.
 */
#include "platform/ui/Parts.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace ui {

namespace {

unsigned KindOf(const engine::Behaviour* b) {
    unsigned kind = 0;
    if (dynamic_cast<const Canvas*>(b)) kind |= kCanvasPart;
    if (dynamic_cast<const CanvasGroup*>(b)) kind |= kCanvasGroupPart;
    if (dynamic_cast<const RectMask2D*>(b)) kind |= kMaskPart;
    if (dynamic_cast<const LayoutGroup*>(b)) kind |= kLayoutGroupPart;
    if (dynamic_cast<const ContentSizeFitter*>(b)) kind |= kFitterPart;
    if (dynamic_cast<const Graphic*>(b)) kind |= kGraphicPart;
    return kind;
}

unsigned KindsOf(const engine::SceneObject& object) {
    unsigned kinds = 0;
    for (const auto& b : object.Behaviours()) kinds |= KindOf(b.get());
    return kinds;
}

}  // namespace

bool RectTransform::PartsCache::Matches(const std::vector<std::unique_ptr<engine::Behaviour>>& now) const {
    // The sizes are compared first because this form of std::equal reads as many entries of `now`
    // as `seen` has.
    return seen.size() == now.size() &&
           std::equal(seen.begin(), seen.end(), now.begin(), [](const auto& was, const auto& is) { return was.Get() == is.get(); });
}

unsigned PartsOf(const engine::SceneObject& object, const RectTransform* rect) {
    if (!rect) return KindsOf(object);
    RectTransform::PartsCache& cache = rect->parts_;
    const auto& behaviours = object.Behaviours();
    if (!cache.Matches(behaviours)) {
        cache.seen.clear();
        for (const auto& b : behaviours) cache.seen.emplace_back(b.get());
        cache.kinds = KindsOf(object);
    }
    return cache.kinds;
}

}  // namespace ui
