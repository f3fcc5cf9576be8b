/*
 * Registers five placeholder pages, each showing its title in the middle; calling it again
 * replaces their builders in place.
 */
#include "app/gallery/KitGallery.h"
#include "app/scenes/UiKit.h"

namespace app {

void RegisterKitGalleryPages() {
    for (const char* title : {"Object pool", "Inventory", "Progress", "Chest", "Leaderboard"})
        RegisterKitGalleryPage(title, [title](engine::SceneObject* page) {
            uikit::MakeLabel(page, "Placeholder", title, 60, {0, 0});
        });
}

}  // namespace app
