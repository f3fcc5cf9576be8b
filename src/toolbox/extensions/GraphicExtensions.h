#pragma once
// Helpers for UI graphics.

#include "platform/ui/Graphic.h"

namespace Norra::Toolbox::Extensions {

class GraphicExtensions {
public:
    // Keeps the graphic's red, green and blue and sets its alpha. Nothing happens without a graphic.
    static void SetAlpha(ui::Graphic* graphic, float alpha);
};

}  // namespace Norra::Toolbox::Extensions

namespace Norra::Toolbox {
using Extensions::GraphicExtensions;
}  // namespace Norra::Toolbox
