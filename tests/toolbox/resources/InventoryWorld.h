/*
 * Wires a complete inventory for tests: member initializers create the assets, then the
 * constructor connects listeners, database and services. Changes go in through service or manager
 * and come out as stored amounts, saved text and lines in heard. The constructor does not call
 * Init on the inventory, so a test has to do that before it reads or changes amounts.
 */
#pragma once
// An inventory of two resources (Gold id 1 starting at 100, Gems id 2 starting at 5) with its
// services, analytics records for Gold and channels that write down what they hear, over a save
// layer in memory.

#include <string>
#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "toolbox/resources/GameResourceManager.h"
#include "toolbox/resources/InventoryService.h"
#include "toolbox/saving/MemorySavedRecordFiles.h"

namespace kittest {

using namespace Norra::Toolbox;

// Writes "<channel> <value>" for every raise.
struct Heard : IGameEventListener<int> {
    std::vector<std::string>* lines;
    explicit Heard(std::vector<std::string>* out) : lines(out) {}
    // The number is the id of the resource, not its amount: adding 50 to Gold gives "changed 1".
    void Invoke(int v) override { lines->push_back("changed " + std::to_string(v)); }
    std::string AssetLocation() const override { return "test"; }
};

struct InventoryWorld {
    // Declared first and so destroyed last, because the assets and services below are created in
    // this running engine.
    engine::HeadlessRunner run;
    MemorySavedRecordFiles& files = MemorySavedRecordFiles::Install();
    std::vector<std::string> heard;
    Heard changedListener{&heard};
    GameResponse increased, reduced;
    IntGameEvent* onChanged = engine::Assets::Create<IntGameEvent>("onResourceChanged");
    GameEvent* onIncreased = engine::Assets::Create<GameEvent>("onResourceIncreased");
    GameEvent* onReduced = engine::Assets::Create<GameEvent>("onResourceReduced");
    // MakeResource reads the three channel members, so they must be declared above the resources
    // or it would copy pointers not yet set.
    Resource* gold = MakeResource("Gold", 1, 100);
    Resource* gems = MakeResource("Gems", 2, 5);
    ResourceDB* db = engine::Assets::Create<ResourceDB>("ResourceDB");
    // The builder reads db through this, so db has to be declared before the inventory.
    Inventory* inventory = engine::Assets::Create<Inventory>("Inventory", [this](Inventory& i) { i.resourceDB = db; });
    ResourceEventDataHandler* goldSource = MakeRecord("GoldSource", 1, "Source");
    ResourceEventDataHandler* goldSink = MakeRecord("GoldSink", 1, "Sink");
    InventoryService* service = nullptr;
    GameResourceManager* manager = nullptr;

    InventoryWorld() {
        onChanged->RegisterListener(&changedListener);
        increased.AddListener([this] { heard.push_back("increased"); });
        reduced.AddListener([this] { heard.push_back("reduced"); });
        onIncreased->RegisterListener(&increased);
        onReduced->RegisterListener(&reduced);
        db->registeringResources = {gold, gems};
        // Registering empties registeringResources, so a later batch is assigned as a new list and
        // joins the types already known.
        db->RegisterResources();
        engine::SceneObject* services = engine::SceneObject::Create("Services");
        services->AddBehaviour<ResourceService>()->resourceDB = db;
        service = services->AddBehaviour<InventoryService>();
        service->inventory = inventory;
        manager = services->AddBehaviour<GameResourceManager>();
        // The sink stands first although both records have resource id 1. A lookup by id alone
        // would pick it for an increase too; the flow type has to match as well.
        manager->resourceEventDataHandlers = {goldSink, goldSource};
    }
    // Runs before the members are destroyed, so the channel lets go of changedListener while both
    // still exist.
    ~InventoryWorld() { onChanged->UnregisterListener(&changedListener); }

    Resource* MakeResource(const std::string& name, int id, int amount) {
        // The builder holds references to the parameters, which works because Create runs it
        // before returning.
        return engine::Assets::Create<Resource>(name, [&](Resource& r) {
            r.id = id;
            r.defaultAmount = amount;
            r.amountChangedResourceId = onChanged;
            r.onAmountIncreased = onIncreased;
            r.onAmountReduced = onReduced;
        });
    }
    static ResourceEventDataHandler* MakeRecord(const std::string& name, int id, const std::string& flow) {
        return engine::Assets::Create<ResourceEventDataHandler>(name, [&](ResourceEventDataHandler& h) {
            h.resourceEventData.resourceId = id;
            h.resourceEventData.resourceFlowType = flow;
            h.resourceEventData.currency = "gold";
        });
    }
    int Amount(int id) const { return service->GetResourceAmount(id); }
};

}  // namespace kittest
