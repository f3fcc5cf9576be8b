#pragma once
// Example views of the inventory: InventoryView lists every amount as one ResourceView copied
// from `resourceViewTemplate` under its own object when it starts; each ResourceView shows the
// resource's name and amount and has Add (+500) and Remove (-250) for buttons to call.
// The template is an inactive object (engine::MakeTemplate) whose root carries a ResourceView.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/ui/TextLabel.h"
#include "toolbox/resources/Inventory.h"

namespace Norra::Toolbox {

class ResourceView : public engine::Behaviour {
public:
    engine::Ref<ui::TextLabel> keyText;
    engine::Ref<ui::TextLabel> valueText;

    // Shows the resource asset's name and `amount`.
    void SetManual(Resource* resource, const std::string& amount);
    // Through InventoryService, then shows the new amount.
    void Add();
    void Remove();
    Resource* GetResource() const { return _resource; }

private:
    void ShowAmount();
    Resource* _resource = nullptr;  // non-owning
};

class InventoryView : public engine::Behaviour {
public:
    Inventory* inventory = nullptr;  // non-owning; initialised here when it is not live yet
    engine::Ref<engine::SceneObject> resourceViewTemplate;

    void Start() override;
    const std::vector<engine::Ref<ResourceView>>& Views() const { return _views; }

private:
    std::vector<engine::Ref<ResourceView>> _views;
};

}  // namespace Norra::Toolbox
