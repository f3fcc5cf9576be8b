#pragma once
// Fits a tall element between a top and a bottom band of a reference canvas, once before the
// first frame: on wide, high-resolution screens it scales the element down and gives it the
// height left between the bands; elsewhere it spans the canvas's width and the safe area's
// height less both bands.

#include "platform/engine/Behaviour.h"
#include "platform/ui/RectTransform.h"

namespace Norra::Toolbox {

class UIElementResizer : public engine::Behaviour {
public:
    static constexpr float ReferenceWidth = 1080;
    static constexpr float ReferenceHeight = 1920;

    ui::RectTransform* referenceCanvas = nullptr;
    float topHeight = 190;
    float bottomHeight = 250;

    void Start() override;
    void Resize();

private:
    ui::RectTransform* _rect = nullptr;
    float _canvasScaleFactor = 1;
};

}  // namespace Norra::Toolbox
