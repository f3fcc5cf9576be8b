/*
 * Changes a graphic's transparency by writing its current colour back with only the alpha
 * replaced.
 */
#include "toolbox/extensions/GraphicExtensions.h"

namespace Norra::Toolbox::Extensions {

void GraphicExtensions::SetAlpha(ui::Graphic* graphic, float alpha) {
    if (!graphic) return;
    graphic->SetColor(graphic->Color().WithAlpha(alpha));
}

}  // namespace Norra::Toolbox::Extensions
