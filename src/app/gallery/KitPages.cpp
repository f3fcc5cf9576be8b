// The gallery's pages of the toolbox kit. Each page works on assets of its own (names starting
// "KitGallery"), saved in their own files, so trying the kit never touches the player's data.
// The kit's services are singletons: where the game already has one (the gallery opened over the
// menu), the gallery points it at its own assets while it is open and gives it back on close.

#include <functional>
#include <string>

#include "app/gallery/KitGallery.h"
#include "app/gameplay/Listen.h"
#include "app/kit/LeaderboardPanel.h"
#include "app/scenes/UiKit.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Random.h"
#include "platform/render/Art.h"
#include "platform/ui/Layout.h"
#include "toolbox/chests/Chest.h"
#include "toolbox/events/BaseGameEvent.h"
#include "toolbox/pools/ObjectPooling.h"
#include "toolbox/progress/GradualProgressView.h"
#include "toolbox/progress/ProgressService.h"
#include "toolbox/progress/ProgressView.h"
#include "toolbox/resources/GameResourceManager.h"
#include "toolbox/resources/InventoryService.h"
#include "toolbox/resources/InventoryView.h"

namespace app {

using engine::Assets;
using engine::SceneObject;
using engine::Vector2;
using namespace Norra::Toolbox;
using render::Palette;

namespace {
constexpr int kCoins = 1, kGems = 2, kLevel = 1, kChest = 1;

// ---- The gallery's own kit assets ----

struct GalleryAssets {
    Resource* coins;
    Resource* gems;
    ResourceDB* resourceDB;
    Inventory* inventory;
    IntGameEvent* onAmountChanged;
    std::vector<ResourceEventDataHandler*> records;
    Progress* level;
    ProgressDB* progressDB;
    UserProgress* userProgress;
    Chest* chest;
    ChestDB* chestDB;
    FakePlayersData* players;
};

ResourceEventDataHandler* Record(const std::string& name, int id, const char* flow, const char* currency) {
    return Assets::GetOrCreate<ResourceEventDataHandler>(name, [&](ResourceEventDataHandler& h) {
        h.resourceEventData.resourceId = id;
        h.resourceEventData.resourceFlowType = flow;
        h.resourceEventData.currency = currency;
    });
}

GalleryAssets Gallery() {
    GalleryAssets a{};
    a.onAmountChanged = Assets::GetOrCreate<IntGameEvent>("KitGalleryAmountChanged");
    auto resource = [&](const char* name, int id, int amount, render::SpritePtr sprite) {
        return Assets::GetOrCreate<Resource>(name, [&](Resource& r) {
            r.id = id;
            r.defaultAmount = amount;
            r.sprite = std::move(sprite);
            r.amountChangedResourceId = a.onAmountChanged;
        });
    };
    a.coins = resource("Coins", kCoins, 100, render::Art::Star());
    a.gems = resource("Gems", kGems, 10, render::Art::ColorChanger());
    a.resourceDB = Assets::GetOrCreate<ResourceDB>("KitGalleryResourceDB", [&](ResourceDB& db) {
        db.registeringResources = {a.coins, a.gems};
        db.RegisterResources();
    });
    a.inventory = Assets::GetOrCreate<Inventory>("KitGalleryInventory", [&](Inventory& i) { i.resourceDB = a.resourceDB; });
    a.records = {Record("KitGalleryCoinsSource", kCoins, "Source", "coin"), Record("KitGalleryCoinsSink", kCoins, "Sink", "coin"),
                 Record("KitGalleryGemsSource", kGems, "Source", "gem"), Record("KitGalleryGemsSink", kGems, "Sink", "gem")};
    a.level = Assets::GetOrCreate<Progress>("Level", [&](Progress& p) {
        p.id = kLevel;
        p.defaultData = {0, {3, 5, 8}, 10, 0, 0};
        p.onSubValueReached = Assets::GetOrCreate<IntGameEvent>("KitGalleryMilestone");
        p.onProgressComplete = Assets::GetOrCreate<GameEvent>("KitGalleryComplete");
        p.onProgressChanged = Assets::GetOrCreate<IntGameEvent>("KitGalleryProgressChanged");
    });
    a.progressDB = Assets::GetOrCreate<ProgressDB>("KitGalleryProgressDB", [&](ProgressDB& db) {
        db.registeringProgresses = {a.level};
        db.RegisterProgresses();
    });
    a.userProgress = Assets::GetOrCreate<UserProgress>("KitGalleryProgress", [&](UserProgress& u) { u.progressDB = a.progressDB; });
    a.chest = Assets::GetOrCreate<Chest>("Wooden Chest", [](Chest& c) {
        c.id = kChest;
        c.rewards = {{kCoins, 50, 151}, {kGems, 1, 6}};
    });
    a.chestDB = Assets::GetOrCreate<ChestDB>("KitGalleryChestDB", [&](ChestDB& db) {
        db.chestDataList = {{render::Art::RoundedPanel(), render::Art::Disc(), a.chest}};
        db.RegisterChestDatabase();
    });
    a.players = Assets::GetOrCreate<FakePlayersData>("KitGalleryPlayers");
    return a;
}

// Points the kit's singletons at the gallery's assets while the gallery is open: an instance the
// game has is lent and given back as it was; missing ones are made here and go with the gallery.
class GalleryServices : public engine::Behaviour {
public:
    void Awake() override {
        const GalleryAssets a = Gallery();
        for (SavedObjectBase* saved : std::initializer_list<SavedObjectBase*>{a.inventory, a.userProgress, a.players})
            if (!saved->IsLive()) saved->Init();
        Lend<ResourceService>(&ResourceService::resourceDB, a.resourceDB, _resourceDB);
        Lend<InventoryService>(&InventoryService::inventory, a.inventory, _inventory);
        Lend<GameResourceManager>(&GameResourceManager::resourceEventDataHandlers, a.records, _records);
        Lend<ProgressService>(&ProgressService::userProgress, a.userProgress, _userProgress)->progressDB = a.progressDB;
        Lend<ChestDataService>(&ChestDataService::chestDB, a.chestDB, _chestDB);
    }
    void OnDestroy() override {
        GiveBack<ResourceService>(&ResourceService::resourceDB, _resourceDB);
        GiveBack<InventoryService>(&InventoryService::inventory, _inventory);
        GiveBack<GameResourceManager>(&GameResourceManager::resourceEventDataHandlers, _records);
        GiveBack<ProgressService>(&ProgressService::userProgress, _userProgress);
        GiveBack<ChestDataService>(&ChestDataService::chestDB, _chestDB);
    }

private:
    template <class T>
    struct Lent {
        bool lent = false;
        T value{};
    };
    template <class S, class T>
    S* Lend(T S::*field, T value, Lent<T>& keep) {
        S* service = S::Instance();
        if (service) {
            keep.lent = true;
            keep.value = service->*field;
        } else {
            service = Owner()->AddBehaviour<S>();
        }
        service->*field = std::move(value);
        return service;
    }
    template <class S, class T>
    void GiveBack(T S::*field, Lent<T>& keep) {
        if (S* service = S::Instance(); service && keep.lent) service->*field = keep.value;
    }

    Lent<ResourceDB*> _resourceDB;
    Lent<Inventory*> _inventory;
    Lent<std::vector<ResourceEventDataHandler*>> _records;
    Lent<UserProgress*> _userProgress;
    Lent<ChestDB*> _chestDB;
};

// The services of the gallery's kit pages, once, on the gallery's canvas: made before the first
// kit page's own behaviours, so they wake first.
void UseGalleryServices(SceneObject* page) {
    SceneObject* canvas = page->Parent();
    if (!canvas->GetBehaviour<GalleryServices>()) canvas->AddBehaviour<GalleryServices>();
}

ui::TextLabel* Note(SceneObject* page, const char* name, std::string text, float y) {
    ui::TextLabel* label = uikit::MakeLabel(page, name, std::move(text), 38, {0, y}, {960, 0});
    label->SetColor({0.75f, 0.75f, 0.82f, 1});
    return label;
}

template <class F>
ui::Button* Button(SceneObject* page, const char* name, const char* caption, Vector2 at, engine::Color color, F&& call) {
    ui::Button* button = uikit::MakeButton(page, name, caption, at, {300, 120}, color);
    button->onClick.AddListener(std::forward<F>(call));
    return button;
}

// ---- Pages ----

// A pool of four balls: SPAWN hands the next idle copy out at a random place, tapping a ball (or
// RETURN ALL) takes it back; copies still out are never handed out twice, the pool grows instead.
class PoolPage : public engine::Behaviour {
public:
    engine::Ref<ui::TextLabel> counts;
    engine::Ref<SceneObject> area;
    int out = 0;

    void Update() override {
        ObjectPooling* pooling = ObjectPooling::Instance();
        if (!pooling || !counts || !area) return;
        int active = 0;
        for (int i = 0; i < area->ChildCount(); ++i) active += area->GetChild(i)->ActiveSelf() ? 1 : 0;
        const std::string text = "copies: " + std::to_string(pooling->QueuedCount("Ball")) + "   in use: " +
                                 std::to_string(active);
        if (counts->Text() != text) counts->SetText(text);
    }
    void Spawn() {
        ObjectPooling* pooling = ObjectPooling::Instance();
        if (!pooling) return;
        const engine::Vector3 at{engine::Random::Range(-380.f, 380.f), engine::Random::Range(-320.f, 320.f), 0};
        pooling->SpawnFromPool("Ball", at);
    }
};

void BuildPoolPage(SceneObject* page) {
    UseGalleryServices(page);
    Note(page, "About", "ObjectPooling hands out idle copies first in, first out", 560);
    SceneObject* area = uikit::MakeImage(page, "PoolArea", render::Art::RoundedPanel(), {0, 80}, {900, 780}, Palette::Panel)
                            ->Owner();
    area->GetBehaviour<ui::Image>()->type = ui::Image::Type::Sliced;
    SceneObject* ball = engine::MakeTemplate(
        "Ball",
        [](SceneObject& root) {
            auto* rect = ui::RectTransform::Of(&root);
            rect->SetSizeDelta({110, 110});
            auto* image = root.AddBehaviour<ui::Image>();
            image->SetSprite(render::Art::Ball(0, engine::Random::Range(0, Palette::Count)));
            auto* button = root.AddBehaviour<ui::Button>();
            button->targetGraphic = image;
            SceneObject* self = &root;
            button->onClick.AddListener([self] { self->SetActive(false); });  // back to the pool
        },
        page);
    auto* pooling = page->AddBehaviour<ObjectPooling>();
    pooling->pools = {{"Ball", ball, area, 4}};
    auto* view = page->AddBehaviour<PoolPage>();
    view->area = area;
    view->counts = Note(page, "PoolCounts", "", -380);
    Button(page, "SpawnBtn", "SPAWN", {-170, -530}, Palette::Green, [view] { view->Spawn(); });
    Button(page, "ReturnAllBtn", "RETURN ALL", {170, -530}, Palette::Blue, [] {
        if (ObjectPooling* p = ObjectPooling::Instance()) p->DisablePool("Ball");
    });
    Note(page, "Hint", "tap a ball to give it back", -640);
}

// One row of the inventory: icon, name, amount, ADD and SPEND.
void BuildResourceRow(SceneObject& root) {
    auto* rect = ui::RectTransform::Of(&root);
    rect->SetSizeDelta({940, 150});
    auto* back = root.AddBehaviour<ui::Image>();
    back->SetSprite(render::Art::RoundedPanel());
    back->type = ui::Image::Type::Sliced;
    back->SetColor(Palette::Panel);
    auto* view = root.AddBehaviour<ResourceView>();
    view->keyText = uikit::MakeLabel(&root, "Name", "", 46, {-250, 28}, {380, 0});
    view->valueText = uikit::MakeLabel(&root, "Amount", "", 56, {-250, -30}, {380, 0});
    view->valueText->SetColor(Palette::Star);
    view->valueText->SetBold(true);
    uikit::MakeButton(&root, "AddBtn", "ADD 500", {90, 0}, {240, 110}, Palette::Green)
        ->onClick.AddConfigured(view, [view] { view->Add(); });
    uikit::MakeButton(&root, "SpendBtn", "SPEND 250", {340, 0}, {240, 110}, Palette::Red)
        ->onClick.AddConfigured(view, [view] { view->Remove(); });
}

// Shows the last change a channel reports.
class ChangeNote : public engine::Behaviour, public IGameEventListener<int> {
public:
    IntGameEvent* channel = nullptr;
    engine::Ref<ui::TextLabel> text;
    void OnEnable() override {
        if (channel) channel->RegisterListener(this);
    }
    void OnDisable() override {
        if (channel) channel->UnregisterListener(this);
    }
    void Invoke(int id) override {
        InventoryService* inventory = InventoryService::Instance();
        if (!text || !inventory) return;
        text->SetText("resource " + std::to_string(id) + " changed: now " + std::to_string(inventory->GetResourceAmount(id)) +
                      " (saved)");
    }
    std::string AssetLocation() const override { return AssetLocationOf(*this); }
};

void BuildInventoryPage(SceneObject* page) {
    UseGalleryServices(page);
    const GalleryAssets a = Gallery();
    Note(page, "About", "InventoryView lists the saved amounts; spending stops at 0", 560);
    SceneObject* list = ui::NewUIObject("InventoryList", page);
    auto* rect = ui::RectTransform::Of(list);
    rect->SetSizeDelta({940, 400});
    rect->SetAnchoredPosition({0, 200});
    auto* layout = list->AddBehaviour<ui::VerticalLayoutGroup>();
    layout->spacing = 30;
    layout->childAlignment = ui::TextAnchor::UpperCenter;
    auto* view = list->AddBehaviour<InventoryView>();
    view->inventory = a.inventory;
    view->resourceViewTemplate = engine::MakeTemplate("ResourceRow", BuildResourceRow, page);
    auto* note = page->AddBehaviour<ChangeNote>();
    note->channel = a.onAmountChanged;
    note->text = Note(page, "LastChange", "", -200);
}

// Fills the bar to the saved value once the page starts.
class ProgressFill : public engine::Behaviour {
public:
    std::function<void()> refresh;
    void Start() override {
        if (refresh) refresh();
    }
};

void BuildProgressPage(SceneObject* page) {
    UseGalleryServices(page);
    const GalleryAssets a = Gallery();
    Note(page, "About", "Level: 0 to 10, milestones at 3, 5 and 8", 560);
    ui::Image* track = uikit::MakeImage(page, "Bar", render::Art::RoundedPanel(), {0, 250}, {860, 60}, Palette::Panel);
    track->type = ui::Image::Type::Sliced;
    ui::Image* fill = uikit::MakeImage(track->Owner(), "Fill", nullptr, {0, 0}, {860, 60}, Palette::Green);
    fill->type = ui::Image::Type::Filled;
    fill->SetFillAmount(0);
    auto* bar = track->Owner()->AddBehaviour<GradualProgressView>();
    bar->gradualProgressPointTemplate = engine::MakeTemplate(
        "Milestone",
        [](SceneObject& root) {
            ui::RectTransform::Of(&root)->SetSizeDelta({70, 70});
            auto* mark = root.AddBehaviour<ui::Image>();
            mark->SetSprite(render::Art::Disc());
            mark->SetColor(Palette::Yellow);
            auto* point = root.AddBehaviour<GradualProgressPoint>();
            point->text = uikit::MakeLabel(&root, "Value", "", 36, {0, -70}, {120, 0});
        },
        page);
    bar->SetGradualPoints({3, 5, 8}, 10, 0);

    auto* view = page->AddBehaviour<ProgressView>();
    view->progress = a.level;
    view->keyText = uikit::MakeLabel(page, "Name", "", 60, {0, 420});
    view->valueText = uikit::MakeLabel(page, "Value", "", 90, {0, 80});
    view->valueText->SetBold(true);
    view->infoText = uikit::MakeLabel(page, "Info", "", 50, {0, -80});
    view->infoText->SetColor(Palette::Star);
    auto* controller = page->AddBehaviour<ProgressController>();
    controller->userProgress = a.userProgress;
    controller->levelProgressView = view;
    auto refreshFill = [fill, view] {
        if (ProgressService* s = ProgressService::Instance(); s && view->progress)
            fill->SetFillAmount(s->GetCurrentProgress(view->progress->id) / 10.f);
    };
    auto* milestones = page->AddBehaviour<IntGameEventListener>();
    milestones->events = {a.level->onSubValueReached};
    milestones->response.AddConfigured(view, [view](int v) { view->ShowSubValueReachedText(v); });
    auto* changed = page->AddBehaviour<IntGameEventListener>();
    changed->events = {a.level->onProgressChanged};
    changed->response.AddConfigured(fill, [refreshFill](int) { refreshFill(); });
    Listen(*page, a.level->onProgressComplete, view, [view] { view->ShowProgressCompleteText(); });
    Button(page, "IncreaseBtn", "+1", {-170, -300}, Palette::Green, [view] { view->IncreaseProgress(); });
    Button(page, "ResetBtn", "RESET", {170, -300}, Palette::Blue, [view] { view->ResetProgress(); });
    fill->Owner()->AddBehaviour<ProgressFill>()->refresh = refreshFill;
}

// Opens the chest into the inventory and shows what it gave and what analytics heard.
class ChestPage : public engine::Behaviour {
public:
    engine::Ref<ui::Image> picture;
    engine::Ref<ui::TextLabel> gains, record, amounts;

    void Start() override { ShowAmounts(); }
    void Open() {
        const GalleryAssets a = Gallery();
        const ChestData& data = ChestDataService::Instance()->GetChestData(kChest);
        data.chest->Open();
        picture->SetSprite(data.openedSprite);
        std::string text;
        for (const auto& [id, amount] : data.chest->CurrentRewards)
            text += (text.empty() ? "+" : "   +") + std::to_string(amount) + " " + ResourceService::Instance()->GetResource(id)->Name();
        gains->SetText(text);
        const ResourceEventData& coins = a.records[0]->resourceEventData;
        record->SetText("analytics record: " + coins.currency + " " + coins.resourceFlowType + " " +
                        std::to_string(static_cast<int>(coins.amount)) + ", " + coins.itemType + ", " + coins.itemId);
        ShowAmounts();
    }
    void Close() {
        picture->SetSprite(ChestDataService::Instance()->GetChestData(kChest).closedSprite);
        gains->SetText("");
    }

private:
    void ShowAmounts() {
        InventoryService* inventory = InventoryService::Instance();
        if (!inventory || !amounts) return;
        amounts->SetText("inventory: Coins " + std::to_string(inventory->GetResourceAmount(kCoins)) + "   Gems " +
                         std::to_string(inventory->GetResourceAmount(kGems)));
    }
};

void BuildChestPage(SceneObject* page) {
    UseGalleryServices(page);
    const GalleryAssets a = Gallery();
    Note(page, "About", "Wooden Chest: 50-150 Coins and 1-5 Gems", 560);
    auto* view = page->AddBehaviour<ChestPage>();
    view->picture = uikit::MakeImage(page, "Chest", a.chestDB->chestDataDictionary.At(kChest).closedSprite, {0, 230},
                                     {420, 420}, Palette::Yellow);
    view->gains = uikit::MakeLabel(page, "Gains", "", 64, {0, -60});
    view->gains->SetColor(Palette::Star);
    view->gains->SetBold(true);
    view->record = Note(page, "Record", "", -160);
    view->amounts = uikit::MakeLabel(page, "Amounts", "", 48, {0, -260}, {960, 0});
    Button(page, "OpenChestBtn", "OPEN", {-170, -420}, Palette::Green, [view] { view->Open(); });
    Button(page, "CloseChestBtn", "CLOSE", {170, -420}, Palette::Blue, [view] { view->Close(); });
}

// The leaderboard of the gallery's own computer players; buttons raise the real player's score
// and move the board on by a day.
class LeaderboardPage : public engine::Behaviour {
public:
    engine::Ref<FakeLeaderboardManager> board;
    int score = 150;

    void Start() override {
        FakePlayersData* data = board->fakePlayersData;
        data->KeepPlayers();
        board->Init(FakePlayer(kMainPlayerNick, score));
    }
    void AddScore() {
        score += 50;
        board->UpdateMainPlayerScore(score);
    }
    void NextDay() {
        board->fakePlayersData->AddRandomScore();
        board->UpdateMainPlayerScore(score);
    }
};

void BuildLeaderboardPage(SceneObject* page) {
    UseGalleryServices(page);
    auto* view = page->AddBehaviour<LeaderboardPage>();
    view->board = MakeLeaderboardList(page, {0, 80}, {960, 1120}, Gallery().players);
    Button(page, "AddScoreBtn", "SCORE +50", {-170, -580}, Palette::Green, [view] { view->AddScore(); });
    Button(page, "NextDayBtn", "NEXT DAY", {170, -580}, Palette::Blue, [view] { view->NextDay(); });
}

}  // namespace

void RegisterKitGalleryPages() {
    RegisterKitGalleryPage("Object pool", BuildPoolPage);
    RegisterKitGalleryPage("Inventory", BuildInventoryPage);
    RegisterKitGalleryPage("Progress", BuildProgressPage);
    RegisterKitGalleryPage("Chest", BuildChestPage);
    RegisterKitGalleryPage("Leaderboard", BuildLeaderboardPage);
}

}  // namespace app
