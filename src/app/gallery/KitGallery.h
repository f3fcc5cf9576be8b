#pragma once
// The kit gallery: a scene where a developer tries the toolbox's pieces, one page each, with
// previous and next buttons. Pages are registered by title before the scene is built:
//
//   app::RegisterKitGalleryPage("Pools", [](engine::SceneObject* page) {
//       app::uikit::MakeLabel(page, "Hello", "A pool", 60, {0, 300});
//   });
//
// `page` is a full-size panel under the gallery's canvas (1080 x 1920 reference units, positions
// from its centre); its builder runs once, when the scene is built, and the page is shown only
// while it is the current one. The gallery's own title and buttons take the top and bottom
// kKitGalleryMargin units: keep page content between them. A builder that throws leaves its page
// with the error's text, and the other pages go on.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace app {

inline constexpr std::string_view KitGalleryScenePath = "Scenes/KitGallery";
// Reference units at the top and at the bottom of a page that the gallery's header and buttons use.
inline constexpr float kKitGalleryMargin = 260;

using KitGalleryPageBuilder = std::function<void(engine::SceneObject* page)>;

// Adds a page at the end of the gallery; a title registered again keeps its place and takes the
// new builder. Main thread; takes effect when the gallery scene is next built.
void RegisterKitGalleryPage(std::string title, KitGalleryPageBuilder build);

struct KitGalleryPage {
    std::string title;
    KitGalleryPageBuilder build;
};
// The registered pages in order.
const std::vector<KitGalleryPage>& KitGalleryPages();

// Registers the pages of the toolbox's own kit (pools, inventory, progress, chests, leaderboard).
void RegisterKitGalleryPages();

// Shows one page at a time; the previous and next buttons go round.
class KitGalleryController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> pages;
    std::vector<std::string> titles;
    engine::Ref<ui::TextLabel> titleText;
    engine::Ref<ui::TextLabel> counterText;  // "2 / 5"

    void Start() override { ShowPage(0); }
    void ShowPage(int index);
    void NextPage() { ShowPage(_current + 1); }
    void PreviousPage() { ShowPage(_current - 1); }
    int CurrentPage() const { return _current; }
    // Unloads the gallery; quits when it was the only scene (started with --scene KitGallery).
    void Close();

private:
    int _current = 0;
};

// Builds the gallery: its canvas above the menu, one page per registered builder.
void BuildKitGalleryScene(engine::Scene& scene);

// Opens the gallery over whatever is shown when `label` is held for `seconds`.
void AddKitGalleryLongPress(engine::SceneObject* label, float seconds = 1.0f);

}  // namespace app
