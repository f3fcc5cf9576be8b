/*
 * Keeps the data assets of the current World and finds them by name, folder or resource path.
 * Assets come in two ways: built in code and passed to Add, which Register can then place in a
 * folder, or read from files under the resources folder on first request. World owns both kinds in
 * `assets_`, and callers get plain pointers. Resource lookups go through the registered assets
 * before the files.
 */
#include "platform/engine/Assets.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// A failing OnEnable is logged and goes no further, so the asset stays registered and the caller
// still receives it.
void EnableAsset(DataAsset* asset) {
    try {
        asset->OnEnable();
    } catch (const std::exception& e) {
        Log::Error(Format("Exception in {0}.OnEnable of asset '{1}': {2}", TypeNameOf(*asset), asset->Name(), e.what()));
    }
}
}  // namespace

DataAsset* Assets::Add(std::unique_ptr<DataAsset> asset) {
    World& w = World::Current();
    // Tested before anything is stored, so a duplicate leaves the world unchanged; the rejected
    // asset is destroyed as the exception leaves.
    if (w.assetsByName_.count(asset->Name()))
        throw std::logic_error("an asset named '" + asset->Name() + "' already exists");
    DataAsset* raw = asset.get();
    w.assets_.push_back(std::move(asset));
    // Both containers are filled before OnEnable runs, so code called from there can already find
    // the asset.
    w.assetsByName_[raw->Name()] = raw;
    EnableAsset(raw);
    return raw;
}

DataAsset* Assets::Find(std::string_view name) {
    auto& m = World::Current().assetsByName_;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

// Includes the assets read from resource files. Find does not see those through LoadFile, which
// adds them to `assets_` but not to the name map.
std::vector<DataAsset*> Assets::AllAssets() {
    std::vector<DataAsset*> out;
    for (auto& a : World::Current().assets_) out.push_back(a.get());
    return out;
}

void Resources::Register(std::string_view folder, DataAsset* asset) {
    World::Current().resourceFolders_.emplace(std::string(folder), asset);
}

namespace {
namespace fs = std::filesystem;

bool InFolder(std::string_view key, std::string_view folder) {
    if (folder.empty()) return true;
    // The "/" test keeps a folder from matching longer names: "Levels" takes in "Levels" and
    // "Levels/One" but not "LevelsOld". The size test ahead of it makes the index valid.
    return key == folder || (key.size() > folder.size() && key.substr(0, folder.size()) == folder &&
                             key[folder.size()] == '/');
}

// Loads (once) the asset of a resource file; null when it cannot be read as this kind.
DataAsset* LoadFile(const fs::path& file, const std::string& key,
                    std::unique_ptr<DataAsset> (*make)(), bool (*fits)(DataAsset*),
                    std::map<std::string, DataAsset*, std::less<>>& cache,
                    std::vector<std::unique_ptr<DataAsset>>& owned) {
    // The key alone decides: once it is cached, a request for another kind gets null and does not
    // read the file again. Failed reads are not cached, so the next request tries the file once
    // more.
    if (auto it = cache.find(key); it != cache.end()) return fits(it->second) ? it->second : nullptr;
    auto text = Files::ReadAllText(file);
    if (!text) {
        Log::Error("Cannot read resource " + file.string());
        return nullptr;
    }
    auto asset = make();
    asset->SetName(file.stem().string());
    if (!asset->ReadResource(*text)) {
        Log::Error(Format("Resource '{0}' cannot be read as {1}", key, TypeNameOf(*asset)));
        return nullptr;
    }
    DataAsset* raw = asset.get();
    owned.push_back(std::move(asset));
    // Cached before OnEnable, so a request for the same key from inside it gets this asset instead
    // of loading a second one.
    cache[key] = raw;
    EnableAsset(raw);
    return raw;
}
}  // namespace

void Resources::ForEachIn(std::string_view folder, Factory make, Filter fits,
                          const std::function<void(DataAsset*)>& each) {
    World& w = World::Current();
    for (auto& [key, asset] : w.resourceFolders_)
        if (InFolder(key, folder) && fits(asset)) each(asset);
    if (w.ResourcesDir().empty()) return;
    fs::path dir = w.ResourcesDir() / std::string(folder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    // The paths are gathered first and loaded afterwards, so whatever the loads and `each` do to
    // the folder cannot disturb the walk.
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().filename().string()[0] != '.') files.push_back(it->path());
    // Directory order is unspecified; sorting makes the order of the calls repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        fs::path rel = f.lexically_relative(w.ResourcesDir());  // found under it: no look at the disk
        // "Levels/One.json" becomes "Levels/One", the form that LoadOne takes as its path, so both
        // share one cached asset.
        std::string key = (rel.parent_path() / rel.stem()).generic_string();
        if (DataAsset* a = LoadFile(f, key, make, fits, w.resourceFiles_, w.assets_)) each(a);
    }
}

DataAsset* Resources::LoadOne(std::string_view path, Factory make, Filter fits) {
    World& w = World::Current();
    // A registered asset answers to its folder, a slash and its name, and comes before a file with
    // the same path.
    for (auto& [key, asset] : w.resourceFolders_)
        if (fits(asset) && (key + "/" + asset->Name()) == path) return asset;
    if (w.ResourcesDir().empty()) return nullptr;
    fs::path base = w.ResourcesDir() / std::string(path);
    std::error_code ec;
    fs::path dir = base.parent_path();
    if (!fs::is_directory(dir, ec)) return nullptr;
    std::vector<fs::path> matches;
    // The path carries no extension, so any file with the right stem matches. If "One.json" and
    // "One.txt" both exist, the sort below makes "One.json" the one loaded.
    for (auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().stem() == base.filename()) matches.push_back(entry.path());
    if (matches.empty()) return nullptr;
    std::sort(matches.begin(), matches.end());
    return LoadFile(matches.front(), std::string(path), make, fits, w.resourceFiles_, w.assets_);
}

}  // namespace engine
