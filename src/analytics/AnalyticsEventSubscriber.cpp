/*
 * Turns the files of one resources folder into live channel listeners. Enabling works in a fixed
 * order: files not seen before are loaded as the class their "kind" names, the lists are filled
 * from the engine's resources by event type, and the listed objects are registered on their
 * channels. Disabling walks the same lists to undo the last step. The set of seen keys lives in
 * the engine's asset store, not in the subscriber, so a second enable reads only new files. A file
 * whose content is refused costs one log line and does not stop the others.
 */
#include "analytics/AnalyticsEventSubscriber.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "analytics/AnalyticsFileReader.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"

namespace analytics {

namespace {
namespace fs = std::filesystem;

// Stands for a file that could not be used, so later loads of the folder pass it by quietly.
class UnusableAnalyticsFile : public engine::DataAsset {
public:
    // Accepts whatever text it is given, so a file refused by its own class can still be loaded
    // under this one.
    bool ReadResource(const std::string&) override { return true; }
};

// The files of this world already looked at.
class AnalyticsFilesSeen : public engine::DataAsset {
public:
    // Resource keys relative to the resources root and without extension, such as
    // "AnalyticsEvents/shop/buy".
    std::set<std::string> keys;
};

// Reads the text into a throwaway record first, only to learn the reason of a failure: T's own
// ReadResource catches the same exception and returns just false. The object that stays is made by
// Resources::Load under the key, and a null from there also counts as not loaded.
template <class T>
bool TryLoad(const std::string& key, const std::string& text, std::string& why) {
    try {
        typename T::EventType record{};
        ReadAnalyticsFile(text, T::Kind, record);
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return engine::Resources::Load<T>(key) != nullptr;
}

// Picks the class for a kind by exact comparison, case included. A new analytics class needs its
// own line here, or its files are reported as an unknown kind.
bool LoadAs(const std::string& kind, const std::string& key, const std::string& text, std::string& why) {
    if (kind == StandardAnalyticsObject::Kind) return TryLoad<StandardAnalyticsObject>(key, text, why);
    if (kind == ParametricAnalyticsObject::Kind) return TryLoad<ParametricAnalyticsObject>(key, text, why);
    if (kind == ParametricAdsAnalyticsObject::Kind) return TryLoad<ParametricAdsAnalyticsObject>(key, text, why);
    if (kind == BusinessAnalyticsObject::Kind) return TryLoad<BusinessAnalyticsObject>(key, text, why);
    if (kind == ParametricBusinessAnalyticsObject::Kind) return TryLoad<ParametricBusinessAnalyticsObject>(key, text, why);
    if (kind == ParametricProgressionAnalyticsObject::Kind)
        return TryLoad<ParametricProgressionAnalyticsObject>(key, text, why);
    if (kind == ParametricResourceAnalyticsObject::Kind) return TryLoad<ParametricResourceAnalyticsObject>(key, text, why);
    if (kind == CpmAnalyticsObject::Kind) return TryLoad<CpmAnalyticsObject>(key, text, why);
    why = "it names the unknown kind '" + kind + "'";
    return false;
}

// Asks for the base type, so one list can hold objects of different classes that share an event
// record. The list is replaced rather than extended, and its plain pointers are never deleted
// here.
template <class T>
void Fill(std::vector<BaseAnalyticsObject<T>*>& list) {
    list = engine::Resources::LoadAll<BaseAnalyticsObject<T>>(AnalyticsEventSubscriber::Folder);
}

// T is deduced from both arguments, so pairing a list with a method of another event type does not
// compile.
template <class T>
void Each(std::vector<BaseAnalyticsObject<T>*>& list, void (BaseAnalyticsObject<T>::*call)()) {
    for (auto* o : list) (o->*call)();
}
}  // namespace

void AnalyticsEventSubscriber::PreloadFolder() {
    engine::World& world = engine::World::Current();
    const fs::path root = world.ResourcesDir();
    // With an empty root the path below would be relative and point into the working directory.
    if (root.empty()) return;
    std::error_code ec;
    const fs::path dir = root / Folder;
    if (!fs::is_directory(dir, ec)) return;
    auto* seen = engine::Assets::GetOrCreate<AnalyticsFilesSeen>("AnalyticsEventFilesSeen");
    std::vector<fs::path> files;
    // The error_code forms keep a failed directory step from throwing: the walk ends there and the
    // files gathered so far are still loaded. Subfolders are entered, and files whose name starts
    // with a dot are left out.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().filename().string()[0] != '.') files.push_back(it->path());
    // Directory order is unspecified; sorting fixes the load order and which of two files with the
    // same key comes first.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const fs::path rel = file.lexically_relative(root);  // found under root: no look at the disk
        const std::string key = (rel.parent_path() / rel.stem()).generic_string();
        // The key is marked before loading, so a failing file is neither tried nor reported again.
        // As the extension is not in the key, a.json and a.txt in one folder share it: a.json is
        // taken and a.txt is passed over without a log line.
        if (!seen->keys.insert(key).second) continue;
        std::string why;
        auto text = engine::Files::ReadAllText(file);
        bool loaded = false;
        if (!text) {
            why = "it cannot be read";
        } else {
            // KindOf throws on broken JSON or a missing kind, before any class is chosen; errors
            // in the record itself come back through why instead.
            try {
                loaded = LoadAs(files::KindOf(*text), key, *text, why);
            } catch (const std::exception& e) {
                why = e.what();
            }
        }
        if (loaded) continue;
        engine::Log::Error("[AnalyticsEventSubscriber] " + rel.generic_string() + " skipped: " + why);
        engine::Resources::Load<UnusableAnalyticsFile>(key);
    }
}

// PreloadFolder has to run before the lists are filled: it loads each file as its concrete class,
// while Fill names only the base type, whose SendEvent throws.
void AnalyticsEventSubscriber::OnEnable() {
    PreloadFolder();
    Fill(designEvents);
    Fill(parametricDesignEvents);
    Fill(parametricAdsEvents);
    Fill(adsEvents);
    Fill(businessEvents);
    Fill(progressionEvents);
    Fill(parametricResourceEvents);
    Fill(parametricBusinessEvents);
    Fill(parametricProgressionEvents);
    Fill(cpmEvents);
    Subscribe();
}

void AnalyticsEventSubscriber::OnDisable() { UnSubscribe(); }

// Each registration makes a new response inside the object, and unregistering passes only the
// latest one, so an UnSubscribe belongs between two calls of this.
void AnalyticsEventSubscriber::Subscribe() {
    Each(designEvents, &BaseAnalyticsObject<ZubStandardEvent>::RegisterListener);
    Each(parametricDesignEvents, &BaseAnalyticsObject<ZubParametricEvent>::RegisterListener);
    Each(parametricAdsEvents, &BaseAnalyticsObject<ZubParametricAdsEvent>::RegisterListener);
    Each(adsEvents, &BaseAnalyticsObject<ZubAdsEvent>::RegisterListener);
    Each(businessEvents, &BaseAnalyticsObject<ZubBusinessEvent>::RegisterListener);
    Each(progressionEvents, &BaseAnalyticsObject<ZubProgressionEvent>::RegisterPreEventListener);
    Each(parametricResourceEvents, &BaseAnalyticsObject<ZubParametricResourceEvent>::RegisterListener);
    Each(parametricBusinessEvents, &BaseAnalyticsObject<ZubParametricBusinessEvent>::RegisterListener);
    Each(parametricProgressionEvents, &BaseAnalyticsObject<ZubParametricProgressionEvent>::RegisterPreEventListener);
    Each(cpmEvents, &BaseAnalyticsObject<ZubCpmEvent>::RegisterListener);
}

// Has to mirror Subscribe: an object registered in the pre-event list must be taken out of that
// same list, or its response stays on the channel.
void AnalyticsEventSubscriber::UnSubscribe() {
    Each(designEvents, &BaseAnalyticsObject<ZubStandardEvent>::UnregisterListener);
    Each(parametricDesignEvents, &BaseAnalyticsObject<ZubParametricEvent>::UnregisterListener);
    Each(parametricAdsEvents, &BaseAnalyticsObject<ZubParametricAdsEvent>::UnregisterListener);
    Each(adsEvents, &BaseAnalyticsObject<ZubAdsEvent>::UnregisterListener);
    Each(businessEvents, &BaseAnalyticsObject<ZubBusinessEvent>::UnregisterListener);
    Each(progressionEvents, &BaseAnalyticsObject<ZubProgressionEvent>::UnregisterPreEventListener);
    Each(parametricResourceEvents, &BaseAnalyticsObject<ZubParametricResourceEvent>::UnregisterListener);
    Each(parametricBusinessEvents, &BaseAnalyticsObject<ZubParametricBusinessEvent>::UnregisterListener);
    Each(parametricProgressionEvents, &BaseAnalyticsObject<ZubParametricProgressionEvent>::UnregisterPreEventListener);
    Each(cpmEvents, &BaseAnalyticsObject<ZubCpmEvent>::UnregisterListener);
}

}  // namespace analytics
