/*
 * Builds one row per stored amount and lets each row change its own resource. InventoryView
 * readies the inventory, then copies the template for each entry and fills the copy. A row's
 * buttons go through InventoryService and refresh only that row's label.
 */
#include "toolbox/resources/InventoryView.h"

#include "toolbox/resources/InventoryService.h"

namespace Norra::Toolbox {

void ResourceView::SetManual(Resource* resource, const std::string& amount) {
    _resource = resource;
    if (keyText) keyText->SetText(resource ? resource->Name() : std::string());
    if (valueText) valueText->SetText(amount);
}

void ResourceView::ShowAmount() {
    // Needs a non-null _resource, which Add and Remove check. Reading the amount back matters
    // because removal stops at 0: 100 less 250 shows 0.
    if (valueText) valueText->SetText(std::to_string(InventoryService::Instance()->GetResourceAmount(_resource->id)));
}

void ResourceView::Add() {
    if (!_resource) return;
    InventoryService::Instance()->AddResource(_resource->id, 500);
    ShowAmount();
}

void ResourceView::Remove() {
    if (!_resource) return;
    InventoryService::Instance()->RemoveResource(_resource->id, 250);
    ShowAmount();
}

void InventoryView::Start() {
    // Must precede the loop, since Init adds the default amounts that the rows list.
    if (inventory && !inventory->IsLive()) inventory->Init();
    InventoryService* service = InventoryService::Instance();
    if (!service || !resourceViewTemplate) return;
    for (const auto& [id, amount] : service->GetResources()) {
        Resource* resource = service->GetResourceType(id);
        engine::SceneObject* copy = engine::Instantiate(resourceViewTemplate.Get(), Owner());
        auto* view = copy->GetBehaviour<ResourceView>();
        if (!view) continue;
        view->SetManual(resource, std::to_string(amount));
        _views.emplace_back(view);
    }
}

}  // namespace Norra::Toolbox
