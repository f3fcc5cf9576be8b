#pragma once
// Pages that show the toolbox's layout, text and animation components at work, one page per
// component. Each builder fills `page`, a full-size panel of a 1080 x 1920 reference canvas
// (positions from its centre); keep content within 660 units above and below the centre.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace app {

struct UIKitPage {
    std::string title;
    std::function<void(engine::SceneObject* page)> build;
};

const std::vector<UIKitPage>& UIKitPages();

// Adds the pages to the kit gallery, after the toolbox kit's own.
void RegisterUIKitGalleryPages();

}  // namespace app
