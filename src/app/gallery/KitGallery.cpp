/*
 * Keeps a process-wide list of page builders and turns it into a scene with one panel per entry,
 * showing a single panel at a time. BuildKitGalleryScene runs the builders in list order, hides
 * their panels and hands them to a KitGalleryController, whose Start shows the first. The
 * controller's pages and titles are parallel lists, so an index into one must fit the other. The
 * buttons call back into the controller, and a long press on a label elsewhere loads the scene
 * unless it is already loaded.
 */
#include "app/gallery/KitGallery.h"

#include <algorithm>
#include <exception>

#include "app/scenes/UiKit.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/BackKey.h"
#include "platform/ui/EventSystem.h"

namespace app {

using engine::SceneObject;
using render::Palette;

namespace {
// The list is created on first use, so a registration made during static initialisation still
// finds it built.
std::vector<KitGalleryPage>& Registry() {
    static std::vector<KitGalleryPage> pages;
    return pages;
}

constexpr int kGallerySortingOrder = 60;  // above the menu and its panels

// Runs a page's builder; a fault leaves its text on the page.
void BuildPage(const KitGalleryPage& entry, SceneObject* page) {
    // Whatever the builder added before it threw stays on the page, and the error label joins it.
    try {
        if (entry.build) entry.build(page);
    } catch (const std::exception& e) {
        engine::Log::Error("[KitGallery] Page " + entry.title + " failed: " + e.what());
        uikit::MakeLabel(page, "PageError", std::string("This page failed: ") + e.what(), 40, {0, 0}, {960, 0});
    }
}

// Fires `onLongPress` once the pointer has stayed down on the object for `seconds` (real time).
class LongPress : public engine::Behaviour, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
public:
    float seconds = 1.0f;
    engine::Response<> onLongPress;

    void OnPointerDown(ui::PointerEventData&) override {
        _pressedAt = engine::Time::RealtimeSinceStartupAsDouble();
        _held = true;
    }
    void OnPointerUp(ui::PointerEventData&) override { _held = false; }
    // A disabled object may get no pointer up, so the press is dropped here; otherwise it would
    // still count as held once enabled again.
    void OnDisable() override { _held = false; }
    void Update() override {
        if (!_held || engine::Time::RealtimeSinceStartupAsDouble() - _pressedAt < seconds) return;
        // Clearing the flag before the call makes one press fire once, however long it is held.
        _held = false;
        onLongPress.Invoke();
    }

private:
    double _pressedAt = 0;
    bool _held = false;
};
}  // namespace

void RegisterKitGalleryPage(std::string title, KitGalleryPageBuilder build) {
    auto& pages = Registry();
    auto same = std::find_if(pages.begin(), pages.end(), [&](const KitGalleryPage& p) { return p.title == title; });
    if (same != pages.end()) same->build = std::move(build);
    else pages.push_back({std::move(title), std::move(build)});
}

const std::vector<KitGalleryPage>& KitGalleryPages() { return Registry(); }

void KitGalleryController::ShowPage(int index) {
    const int count = static_cast<int>(pages.size());
    if (count == 0) {
        if (titleText) titleText->SetText("No pages");
        if (counterText) counterText->SetText("");
        return;
    }
    // The second modulo handles negative indices, since % keeps the sign in C++: with 5 pages, -1
    // gives -1, then 4, the last page; 5 gives 0.
    _current = ((index % count) + count) % count;
    for (int i = 0; i < count; ++i)
        if (SceneObject* page = pages[i].Get()) page->SetActive(i == _current);
    if (titleText) titleText->SetText(titles[_current]);
    if (counterText) counterText->SetText(std::to_string(_current + 1) + " / " + std::to_string(count));
}

void KitGalleryController::Close() {
    // With no other scene to fall back to, closing ends the application instead of unloading.
    if (engine::SceneManager::SceneCount() <= 1) {
        engine::Application::Quit();
        return;
    }
    engine::SceneManager::UnloadSceneAsync(Owner()->GetScene());
}

void BuildKitGalleryScene(engine::Scene& scene) {
    SceneObject* canvas = uikit::MakeCanvas(scene, "KitGalleryCanvas", kGallerySortingOrder);
    uikit::MakeBackdrop(canvas, "Background", Palette::Background, true);
    auto* gallery = canvas->AddBehaviour<KitGalleryController>();
    for (const KitGalleryPage& entry : KitGalleryPages()) {
        SceneObject* page = uikit::MakePanel(canvas, "KitPage" + std::to_string(gallery->pages.size() + 1));
        BuildPage(entry, page);
        // Hidden until the controller's Start calls ShowPage; otherwise the full-size panels would
        // lie on top of one another.
        page->SetActive(false);
        gallery->pages.emplace_back(page);
        gallery->titles.push_back(entry.title);
    }
    // The margin of 260 puts these at 830 and -830, the middle of each strip. Buttons 130 high
    // then span 765 to 895 units from the centre, clear of the content edge at 700.
    const float top = 960 - kKitGalleryMargin / 2;
    const float bottom = -960 + kKitGalleryMargin / 2;
    uikit::MakeLabel(canvas, "GalleryTitle", "KIT GALLERY", 44, {0, top + 55})->SetColor(Palette::Star);
    gallery->titleText = uikit::MakeLabel(canvas, "PageTitle", "", 80, {0, top - 25});
    gallery->titleText->SetBold(true);
    gallery->counterText = uikit::MakeLabel(canvas, "PageCounter", "", 44, {0, bottom});
    const engine::Vector2 size{300, 130};
    uikit::MakeButton(canvas, "PrevPageBtn", "PREV", {-340, bottom}, size, Palette::Blue)
        ->onClick.AddConfigured(gallery, [gallery] { gallery->PreviousPage(); });
    uikit::MakeButton(canvas, "NextPageBtn", "NEXT", {340, bottom}, size, Palette::Blue)
        ->onClick.AddConfigured(gallery, [gallery] { gallery->NextPage(); });
    ui::Button* close =
        uikit::MakeIconButton(canvas, "GalleryCloseBtn", "", render::Icon::Close, {450, top + 20}, {120, 120}, Palette::Red);
    close->onClick.AddConfigured(gallery, [gallery] { gallery->Close(); });
    close->Owner()->AddBehaviour<ui::BackKeyTarget>();
}

void AddKitGalleryLongPress(SceneObject* label, float seconds) {
    // A graphic that is no raycast target gets no pointer events, so the press could not begin.
    if (auto* graphic = label->GetBehaviour<ui::Graphic>()) graphic->raycastTarget = true;
    auto* press = label->AddBehaviour<LongPress>();
    press->seconds = seconds;
    press->onLongPress.AddListener([] {
        if (!engine::SceneManager::GetSceneByPath(KitGalleryScenePath))
            engine::SceneManager::LoadScene(KitGalleryScenePath);
    });
}

}  // namespace app
