#pragma once
// A short card over everything when the game hands an address to the browser: it says the page
// is opening, and which one, or that no browser took it. It goes after a few seconds.

#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Scene.h"
#include "platform/ui/TextLabel.h"

namespace app {

class LinkNotice : public engine::Behaviour {
public:
    static constexpr const char* Opening = "Opening in your browser";
    static constexpr const char* NotOpened = "Couldn't open a browser for";
    static constexpr float ShowSeconds = 2.5f;

    engine::Ref<engine::SceneObject> card;
    engine::Ref<ui::TextLabel> headline;
    engine::Ref<ui::TextLabel> address;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // An address went to the browser (no answer yet) or the browser answered.
    void Tell(const std::string& url, std::optional<bool> opened);

private:
    float _shownFor = 0;
};

// The address as a player reads it: without the scheme.
std::string ReadableAddress(const std::string& url);

// Adds the notice on its own canvas over the scenes and the ads, and makes it the watcher of
// the addresses the game opens.
void AddLinkNotice(engine::Scene& scene);

}  // namespace app
