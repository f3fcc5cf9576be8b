#pragma once
// The overlay canvas of an AnimationBehaviour: its background, and the rectangle that holds
// every item and effect. Group data assets say how many items a grouped effect lays out.

#include "platform/engine/Assets.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "toolbox/animation/AnimationObjectBase.h"

namespace Norra::Toolbox {

class AnimationCanvas : public engine::Behaviour {
public:
    engine::Ref<GraphicAnimationObject> background;
    engine::Ref<ui::RectTransform> safeArea;

    int SortingOrder() const { return canvas_ ? canvas_->SortingOrder() : 0; }
    void SetSortingOrder(int order) {
        if (canvas_) canvas_->SetSortingOrder(order);
    }
    void SetCanvas(ui::Canvas* canvas) { canvas_ = canvas; }

private:
    engine::Ref<ui::Canvas> canvas_;
};

class AnimationGroupData : public engine::DataAsset {
public:
    virtual int GroupCount() const = 0;
};

}  // namespace Norra::Toolbox
